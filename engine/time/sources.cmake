target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/Clock.cpp
  ${PAIRORA_LIST_DIR}/Timer.cpp)
