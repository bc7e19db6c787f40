target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/Connection.cpp
  ${PAIRORA_LIST_DIR}/Log.cpp
  ${PAIRORA_LIST_DIR}/SafeCall.cpp
  ${PAIRORA_LIST_DIR}/Trace.cpp
  ${PAIRORA_LIST_DIR}/Random.cpp)
