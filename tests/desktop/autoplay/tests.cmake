# The autoplay's parts tested in-process.
if(TARGET test_desktop_autoplay)
  target_link_libraries(test_desktop_autoplay PRIVATE gs_autoplay)
endif()
