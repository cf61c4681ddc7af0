list(APPEND QUILLON_CONVERT_SOURCES
  src/app/ChunkedLines.cpp
  src/app/ConvertTasks.cpp
  src/app/Converter.cpp)
list(APPEND QUILLON_WINDOW_SOURCES
  src/app/QuillonApp.cpp)
