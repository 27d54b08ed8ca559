# The room view: seats, avatars, push-to-talk, the button row and the room
# chat's host. Included by shell/CMakeLists.txt; the main window links it.
# quillo_chat is defined by chat/, which is added after shell/: a link to a
# target defined later is resolved when the build is generated.
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/../chat/CMakeLists.txt)
  add_library(quillo_room STATIC
    ${CMAKE_CURRENT_LIST_DIR}/CRoomSeats.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CTalkState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CRoomPainter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CRoomView.cpp
  )
  set_target_properties(quillo_room PROPERTIES AUTOMOC ON)
  target_include_directories(quillo_room PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(quillo_room PUBLIC quillo_chat quillo_ui quillo_platform quillo_client_net Qt6::Widgets)
endif()
