# Drop zone: the small floating window that takes drops and shows the
# download speed. Included from this folder's CMakeLists.txt; it reads the
# scheduler's statistics, so it waits for the task layer.
if(TARGET tavrio_tasks)
  add_library(tavrio_dropzone STATIC xdropzone.h xdropzone.cpp)
  target_include_directories(tavrio_dropzone PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(tavrio_dropzone PUBLIC tavrio_tasks tavrio_settings tavrio_sites wfcore0 Qt5::Widgets)
  target_compile_options(tavrio_dropzone PRIVATE -Wall -Wextra)
endif()
