#!/bin/sh
# The demo distributor's update module. A real one would install the new
# client and start it again; this one records in the client's data
# directory (its working directory) that the client handed over to it.
echo "$(date '+%d.%m.%Y %H:%M:%S') модуль обновления запущен в $(pwd)" >> update-demo.log
