# The browser build: the engine and the game compiled to WebAssembly, with the
# assets packed beside them. tools/web/build.sh builds it and lays out the page.
set(GLACETTE_WEB_OUT "${CMAKE_CURRENT_SOURCE_DIR}/build/web" CACHE PATH "Where the page is laid out")
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS platform/web/*.cpp)
add_executable(glacette ${WEB_SOURCES})
target_include_directories(glacette PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform/web)
target_compile_options(glacette PRIVATE ${GLACETTE_WARNINGS})
target_link_libraries(glacette PRIVATE ${GLACETTE_GAME_LIB} engine)
set(GLACETTE_WEB_LIBRARIES
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/library.js
  ${CMAKE_CURRENT_SOURCE_DIR}/engine/audio/WebAudioBackend.js)
foreach(lib ${GLACETTE_WEB_LIBRARIES})
  target_link_options(glacette PRIVATE "SHELL:--js-library ${lib}")
endforeach()
# The assets are packed apart (tools/web/pack.py) and fetched by the page while
# the game runs, screen by screen; node runs the module once at build time to
# list each screen's pictures.
target_link_options(glacette PRIVATE
  -sENVIRONMENT=web,node -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
  -sEXIT_RUNTIME=0 -sFILESYSTEM=1 -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=[ccall,FS,addRunDependency,removeRunDependency]")
set_target_properties(glacette PROPERTIES
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${GLACETTE_WEB_OUT}"
  LINK_DEPENDS "${GLACETTE_WEB_LIBRARIES}")
