"""A stand-in for the speech service: a Unix socket that speaks enough SSIP for a client
library to connect, speak and cancel, and records what it heard, one JSON object a line, in
the order heard: {"connect": true}, {"speak": TEXT} or {"cancel": true}. With --hang it accepts
connections and reads what comes, but never answers.

Usage: fake_speech_service.py SOCKET RECORD [--hang]
The socket is in place once the script prints "ready" on standard output; it serves until
it is ended."""
import json
import os
import socket
import sys
import threading

# The answers a client library expects, by the command's first words.
ANSWERS = {
    "SET SELF CLIENT_NAME": "208 OK CLIENT NAME SET",
    "SET SELF PRIORITY": "202 OK PRIORITY SET",
    "CANCEL": "210 OK CANCELED",
    "STOP": "210 OK STOPPED",
}

record_lock = threading.Lock()


def Record(record, entry):
    with record_lock:
        record.write(json.dumps(entry, ensure_ascii=False) + "\n")
        record.flush()


def Lines(connection):
    """The lines the client sends, without their CR LF; ends when it hangs up."""
    pending = b""
    while True:
        data = connection.recv(4096)
        if not data:
            return
        pending += data
        while b"\r\n" in pending:
            line, pending = pending.split(b"\r\n", 1)
            yield line.decode("utf-8", "replace")


def Serve(connection, record, hang):
    def Answer(*lines):
        connection.sendall("".join(line + "\r\n" for line in lines).encode("utf-8"))

    message_id = 0
    Record(record, {"connect": True})
    lines = Lines(connection)
    try:
        for line in lines:
            if hang:
                continue
            command = line.upper()
            if command == "SPEAK":
                Answer("230 OK RECEIVING DATA")
                text = []
                for data in lines:
                    if data == ".":
                        break
                    text.append(data[1:] if data.startswith("..") else data)
                message_id += 1
                Record(record, {"speak": "\n".join(text)})
                Answer("225-%d" % message_id, "225 OK MESSAGE QUEUED")
            elif command.startswith("CANCEL"):
                Record(record, {"cancel": True})
                Answer(ANSWERS["CANCEL"])
            elif command.startswith("QUIT"):
                Answer("231 HAPPY HACKING")
                return
            else:
                answer = next((a for prefix, a in ANSWERS.items() if command.startswith(prefix)), "200 OK")
                Answer(answer)
    except OSError:
        pass
    finally:
        connection.close()


def main():
    path, record_path = sys.argv[1], sys.argv[2]
    hang = "--hang" in sys.argv[3:]
    if os.path.exists(path):
        os.unlink(path)
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(8)
    with open(record_path, "a", encoding="utf-8") as record:
        print("ready", flush=True)
        while True:
            connection, _ = listener.accept()
            threading.Thread(target=Serve, args=(connection, record, hang), daemon=True).start()


if __name__ == "__main__":
    main()
