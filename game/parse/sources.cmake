target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/CloudAnswers.cpp
  ${PAIRORA_LIST_DIR}/IParseLoggable.cpp
  ${PAIRORA_LIST_DIR}/JsonText.cpp
  ${PAIRORA_LIST_DIR}/ParseBatchHelper.cpp
  ${PAIRORA_LIST_DIR}/ParseCall.cpp
  ${PAIRORA_LIST_DIR}/ParseFailure.cpp
  ${PAIRORA_LIST_DIR}/ParseIds.cpp
  ${PAIRORA_LIST_DIR}/ParseManager.cpp
  ${PAIRORA_LIST_DIR}/ParseTimeHelper.cpp
  ${PAIRORA_LIST_DIR}/SaveQueue.cpp)
