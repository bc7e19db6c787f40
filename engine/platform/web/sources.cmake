# The engine's platform layer in a web page (the Emscripten build only).
if(EMSCRIPTEN)
  target_sources(${PAIRORA_TARGET} PRIVATE
    ${PAIRORA_LIST_DIR}/BrowserLoop.cpp
    ${PAIRORA_LIST_DIR}/FetchHttpClient.cpp
    ${PAIRORA_LIST_DIR}/Page.cpp
    ${PAIRORA_LIST_DIR}/WebDriver.cpp)
endif()
