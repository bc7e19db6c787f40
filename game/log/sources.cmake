target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/CharacterLog.cpp
  ${PAIRORA_LIST_DIR}/FacebookMe.cpp
  ${PAIRORA_LIST_DIR}/ItemLog.cpp
  ${PAIRORA_LIST_DIR}/Log.cpp
  ${PAIRORA_LIST_DIR}/PlayerEconomy.cpp)
