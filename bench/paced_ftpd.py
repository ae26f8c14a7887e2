# An FTP server on 127.0.0.1 whose data connections send at a steady pace,
# as a distributor's server behind a slow link: each chunk waits until the
# bytes sent so far are due at the given rate. pyftpdlib's own throttle sends
# a second's worth at once and then sleeps, which is not what a link does.
#
#   paced_ftpd.py PORT USER PASSWORD ROOT PASSIVE_LOW PASSIVE_HIGH BYTES_PER_SECOND
import sys
from timeit import default_timer as timer

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

port, user, password, root, low, high, rate = sys.argv[1:]


class PacedDTPHandler(ThrottledDTPHandler):
    write_limit = int(rate)
    ac_out_buffer_size = 16384  # about 8 ms at 2 MB/s: a smooth flow

    def _throttle_bandwidth(self, len_chunk, max_speed):
        now = timer()
        if not hasattr(self, "_paced_since"):
            self._paced_since = now
            self._paced_bytes = 0
        self._paced_bytes += len_chunk
        ahead = self._paced_since + self._paced_bytes / max_speed - now
        if ahead <= 0.001:
            return

        def resume():
            self.add_channel(events=self.ioloop.READ if self.receive else self.ioloop.WRITE)

        self.del_channel()
        self._cancel_throttler()
        self._throttler = self.ioloop.call_later(ahead, resume, _errback=self.handle_error)


authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
FTPHandler.authorizer = authorizer
FTPHandler.dtp_handler = PacedDTPHandler
FTPHandler.passive_ports = range(int(low), int(high) + 1)
FTPServer(("127.0.0.1", int(port)), FTPHandler).serve_forever()
