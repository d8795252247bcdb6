# The GLES renderer's tests draw on Mesa's llvmpipe through an offscreen EGL context: no display.
if(TARGET test_engine_backend_gles)
  target_link_libraries(test_engine_backend_gles PRIVATE gs_backend_gles)
endif()
