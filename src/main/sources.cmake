list(APPEND QUILLON_WINDOW_SOURCES
  src/main/QuillonUnit1.cpp)
