target_sources(quillon_core PRIVATE
  src/platform/Cp1252.cpp
  src/platform/DataFiles.cpp
  src/platform/HelpFile.cpp
  src/platform/Paths.cpp
  src/platform/StandardOutput.cpp
  src/platform/TextFile.cpp
  src/platform/WriteWay.cpp)
# The system side behind System.h: every file of one folder, chosen by the
# system the build is for. Nothing outside that folder asks the system itself.
if(WIN32)
  set(QUILLON_SYSTEM_SIDE windows)
else()
  set(QUILLON_SYSTEM_SIDE posix)
endif()
file(GLOB QUILLON_SYSTEM_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/${QUILLON_SYSTEM_SIDE}/*.cpp)
if(NOT QUILLON_SYSTEM_SOURCES)
  message(FATAL_ERROR "No system side in src/platform/${QUILLON_SYSTEM_SIDE}")
endif()
target_sources(quillon_core PRIVATE ${QUILLON_SYSTEM_SOURCES})
if(WIN32)
  # CommandLineToArgvW.
  target_link_libraries(quillon_core PUBLIC shell32)
endif()
list(APPEND QUILLON_WINDOW_SOURCES
  src/platform/qt/Bitmaps.cpp
  src/platform/qt/CommandDispatcher.cpp
  src/platform/qt/HelpWindow.cpp
  src/platform/qt/QtPlatform.cpp
  src/platform/qt/QtText.cpp
  src/platform/qt/WindowFonts.cpp
  src/platform/qt/WindowPlacement.cpp)
