target_sources(quillon_core PRIVATE
  src/setup/PageSetup.cpp)
list(APPEND QUILLON_WINDOW_SOURCES
  src/setup/SetupUnit2.cpp
  src/setup/ClampingSpinBox.cpp
  resources/SetupUnit2.ui)
