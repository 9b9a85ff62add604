#!/usr/bin/env bash
# A post to a local server and its answer: both programs send the same request (scrambled body, headers) and
# hand the script the same unscrambled answer.
source "$(dirname "$0")/support.bash"
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY

# The server echoes each body and records the request line, the user agent and the body.
cat > "$WORK/server.py" <<'PYTHON'
import http.server, sys
record, port_file = sys.argv[1], sys.argv[2]
class Echo(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers["Content-Length"]))
        with open(record, "ab") as out:
            out.write(f"{self.command} {self.path} {self.headers['User-Agent']} {self.headers['Content-Type']}\n".encode())
            out.write(body + b"\n")
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Echo)
open(port_file, "w").write(str(server.server_port))
server.serve_forever()
PYTHON
python3 "$WORK/server.py" "$WORK/requests.txt" "$WORK/port" &
server=$!
trap 'kill $server; rm -rf "$WORK"' EXIT
for _ in $(seq 100); do [ -s "$WORK/port" ] && break; sleep 0.05; done
export BRIM_HTTP_PORT=$(cat "$WORK/port")

script='
function OnAnswer(text) note("answer", text) end
function OnError(text) note("error", text) end
function A_Init()
  CreateAppDataFolder("WinePost", "WinePost")
  PostUrl("OnAnswer", "OnError", "127.0.0.1", "scores/post.php", "name=Jürgen;score=1200", false, false)
  QuitGame()
end
'
linux=$(make_game linux <<<"$script")
windows=$(make_game windows <<<"$script")
run_game "$linux" --frames 1
expect_rc 0
mv "$WORK/requests.txt" "$WORK/linux-requests.txt"
run_windows "$windows" --frames 1
expect_rc 0
expect_lines "$windows/out.txt" <<<"answer name=Jürgen;score=1200"
same_files "$linux" "$windows" out.txt
cmp -s "$WORK/linux-requests.txt" "$WORK/requests.txt" || fail "the requests differ: $(diff "$WORK/linux-requests.txt" "$WORK/requests.txt")"
echo PASS
