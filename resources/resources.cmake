# Pictures built into the desktop program: the globe frames, the about
# picture and the icon (drawn by resources/pictures/make_pictures.py).
qt_add_resources(QUILLON_RESOURCE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/quillon.qrc)
target_sources(quillon_windows PRIVATE ${QUILLON_RESOURCE_SOURCES})
