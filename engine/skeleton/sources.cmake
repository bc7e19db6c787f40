target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/SkeletonData.cpp
  ${PAIRORA_LIST_DIR}/SkeletonXml.cpp
  ${PAIRORA_LIST_DIR}/Pose.cpp
  ${PAIRORA_LIST_DIR}/Armature.cpp
  ${PAIRORA_LIST_DIR}/Factory.cpp
  ${PAIRORA_LIST_DIR}/SkeletonClock.cpp)
