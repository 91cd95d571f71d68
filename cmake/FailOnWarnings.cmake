# Fails when the log LOG holds anything but blank lines.
file(READ "${LOG}" text)
string(STRIP "${text}" text)
if(text)
  message(FATAL_ERROR "${text}")
endif()
