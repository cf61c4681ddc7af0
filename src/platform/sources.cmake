target_sources(quillon_core PRIVATE
  src/platform/Cp1252.cpp
  src/platform/DataFiles.cpp
  src/platform/HelpFile.cpp
  src/platform/Paths.cpp
  src/platform/TextFile.cpp
  src/platform/WriteWay.cpp)
# The system side: one of the two, by the system built for.
if(WIN32)
  target_sources(quillon_core PRIVATE
    src/platform/windows/Files.cpp
    src/platform/windows/FileTarget.cpp
    src/platform/windows/Interrupts.cpp
    src/platform/windows/StandardOutput.cpp)
  # CommandLineToArgvW.
  target_link_libraries(quillon_core PUBLIC shell32)
else()
  target_sources(quillon_core PRIVATE
    src/platform/posix/Files.cpp
    src/platform/posix/FileTarget.cpp
    src/platform/posix/Interrupts.cpp
    src/platform/posix/StandardOutput.cpp)
endif()
list(APPEND QUILLON_WINDOW_SOURCES
  src/platform/qt/Bitmaps.cpp
  src/platform/qt/CommandDispatcher.cpp
  src/platform/qt/HelpWindow.cpp
  src/platform/qt/QtPlatform.cpp
  src/platform/qt/QtText.cpp
  src/platform/qt/WindowFonts.cpp
  src/platform/qt/WindowPlacement.cpp)
