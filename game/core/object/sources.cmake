target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/JsonReader.cpp
  ${PAIRORA_LIST_DIR}/Model.cpp)
