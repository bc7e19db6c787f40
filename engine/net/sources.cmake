target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/HttpClient.cpp
  ${PAIRORA_LIST_DIR}/LoopbackHttpServer.cpp
  ${PAIRORA_LIST_DIR}/TraceRedaction.cpp)
