target_sources(quillon_core PRIVATE
  src/keywords/KeywordList.cpp)
list(APPEND QUILLON_WINDOW_SOURCES
  src/keywords/KeyWordsUnit2.cpp)
