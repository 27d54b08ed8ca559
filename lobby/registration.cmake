# The registration form (also the profile view). Included from lobby/ and,
# should lobby/ not include it, from shell/; defined once.
if(TARGET quillo_registration)
  return()
endif()
add_library(quillo_registration STATIC ${CMAKE_CURRENT_LIST_DIR}/CInputPrivateDataDlg.cpp)
set_target_properties(quillo_registration PROPERTIES AUTOMOC ON)
target_include_directories(quillo_registration PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(quillo_registration PUBLIC quillo_ui quillo_platform quillo_proto Qt6::Widgets)
