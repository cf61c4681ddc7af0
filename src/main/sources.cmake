list(APPEND QUILLON_WINDOW_SOURCES
  src/main/QuillonUnit1.cpp)
target_sources(quillon_core PRIVATE
  src/main/LineFormatter.cpp
  src/main/LineMarkup.cpp
  src/main/PageBuilder.cpp
  src/main/SettingsFromSetup.cpp)
