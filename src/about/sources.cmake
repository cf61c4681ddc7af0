target_sources(quillon_core PRIVATE
  src/about/Aboutvars.cpp)
list(APPEND QUILLON_WINDOW_SOURCES
  src/about/AboutPas.cpp)
