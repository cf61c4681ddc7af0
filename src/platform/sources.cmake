target_sources(quillon_core PRIVATE
  src/platform/Cp1252.cpp
  src/platform/DataFiles.cpp
  src/platform/HelpFile.cpp
  src/platform/Paths.cpp
  src/platform/TextFile.cpp
  src/platform/WriteWay.cpp
  src/platform/posix/Files.cpp
  src/platform/posix/FileTarget.cpp
  src/platform/posix/Interrupts.cpp
  src/platform/posix/StandardOutput.cpp)
list(APPEND QUILLON_WINDOW_SOURCES
  src/platform/qt/Bitmaps.cpp
  src/platform/qt/CommandDispatcher.cpp
  src/platform/qt/HelpWindow.cpp
  src/platform/qt/QtPlatform.cpp
  src/platform/qt/QtText.cpp
  src/platform/qt/WindowFonts.cpp
  src/platform/qt/WindowPlacement.cpp)
