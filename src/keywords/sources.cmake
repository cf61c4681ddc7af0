target_sources(quillon_core PRIVATE
  src/keywords/KeywordBuffer.cpp
  src/keywords/KeywordList.cpp
  src/keywords/TextCollator.cpp)
list(APPEND QUILLON_WINDOW_SOURCES
  src/keywords/KeyWordsUnit2.cpp
  src/keywords/QtCollator.cpp)
