target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/CardDealer.cpp
  ${PAIRORA_LIST_DIR}/CardGame.cpp
  ${PAIRORA_LIST_DIR}/GameSettings.cpp
  ${PAIRORA_LIST_DIR}/ItemEffects.cpp
  ${PAIRORA_LIST_DIR}/BonusGame.cpp
  ${PAIRORA_LIST_DIR}/RecordSave.cpp
  ${PAIRORA_LIST_DIR}/PendingResults.cpp
  ${PAIRORA_LIST_DIR}/LevelUpReward.cpp
  ${PAIRORA_LIST_DIR}/CharacterBonus.cpp
  ${PAIRORA_LIST_DIR}/GameResult.cpp)
