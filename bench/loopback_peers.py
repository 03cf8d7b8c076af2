"""What the loopback benchmarks share: free ports, waiting for a listener, nginx as the
reference server, and a process with its children."""
import os, socket, subprocess, time


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def wait_port(port, seconds=10):
    end = time.time() + seconds
    while time.time() < end:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.5).close()
            return True
        except OSError:
            time.sleep(0.1)
    return False


def start_nginx(root, keepalive=False):
    """nginx-light with one worker, serving ROOT/www on a free loopback port; without keepalive
    every reply closes its connection, as the harness's replies do."""
    port = free_port()
    conf = os.path.join(root, "nginx.conf")
    connection = "" if keepalive else "sendfile on; keepalive_timeout 0;\n  "
    with open(conf, "w") as f:
        f.write("""worker_processes 1; daemon off; pid %(r)s/nginx.pid; error_log %(r)s/error.log;
events { worker_connections 1024; }
http { access_log off; %(c)sclient_body_temp_path %(r)s; proxy_temp_path %(r)s; fastcgi_temp_path %(r)s;
  uwsgi_temp_path %(r)s; scgi_temp_path %(r)s;
  server { listen 127.0.0.1:%(p)d; root %(r)s/www; } }
""" % {"r": root, "p": port, "c": connection})
    p = subprocess.Popen(["nginx", "-c", conf, "-p", root], stderr=subprocess.DEVNULL)
    wait_port(port)
    return p, port


def children(pid):
    out = [pid]
    try:
        out += [int(c) for c in open("/proc/%d/task/%d/children" % (pid, pid)).read().split()]
    except OSError:
        pass
    return out
