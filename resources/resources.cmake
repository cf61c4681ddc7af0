# Pictures built into the desktop program: the globe frames, the about
# picture and the icon (drawn by resources/pictures/make_pictures.py).
qt_add_resources(QUILLON_RESOURCE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/quillon.qrc)
target_sources(quillon_windows PRIVATE ${QUILLON_RESOURCE_SOURCES})

# The README's pictures of the about box and the help window (not built by
# default; run it under xvfb-run, see tools/Screenshots.cpp).
find_package(Qt6 COMPONENTS Test)
if(Qt6Test_FOUND)
  add_executable(quillon-screenshots EXCLUDE_FROM_ALL
    ${CMAKE_SOURCE_DIR}/tools/Screenshots.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/qt/ScriptedPlatform.cpp)
  target_link_libraries(quillon-screenshots PRIVATE quillon_windows Qt6::Test)
  quillon_warnings(quillon-screenshots)
endif()
