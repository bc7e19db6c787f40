target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/HttpCommon.cpp
  ${PAIRORA_LIST_DIR}/TraceRedaction.cpp)
# In a web page the browser's fetch carries the requests (engine/platform/web), and a page has
# no sockets to listen on.
if(NOT EMSCRIPTEN)
  target_sources(${PAIRORA_TARGET} PRIVATE
    ${PAIRORA_LIST_DIR}/HttpClient.cpp
    ${PAIRORA_LIST_DIR}/LoopbackHttpServer.cpp)
endif()
