target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/HeartDisplay.cpp
  ${PAIRORA_LIST_DIR}/HeartGifts.cpp
  ${PAIRORA_LIST_DIR}/HeartInbox.cpp
  ${PAIRORA_LIST_DIR}/ItemChoice.cpp
  ${PAIRORA_LIST_DIR}/ProfilePictures.cpp
  ${PAIRORA_LIST_DIR}/RankingRules.cpp
  ${PAIRORA_LIST_DIR}/StartSequence.cpp
  ${PAIRORA_LIST_DIR}/Upgrades.cpp)
