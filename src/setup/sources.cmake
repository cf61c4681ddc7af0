list(APPEND QUILLON_WINDOW_SOURCES
  src/setup/SetupUnit2.cpp)
