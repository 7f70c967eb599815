#!/usr/bin/python3
"""Stand-in desktop-session services for the shell's end-to-end tests.

Owns org.freedesktop.ScreenSaver and org.gnome.SessionManager on the session
bus given by DBUS_SESSION_BUS_ADDRESS and prints one JSON line on standard
output per inhibit or release it receives; "pronto" once both names are
owned. Ends on SIGTERM.
"""
import json
import signal
import sys

from gi.repository import Gio, GLib

INTERFACES = """
<node>
  <interface name="org.freedesktop.ScreenSaver">
    <method name="Inhibit">
      <arg type="s" name="application_name" direction="in"/>
      <arg type="s" name="reason_for_inhibit" direction="in"/>
      <arg type="u" name="cookie" direction="out"/>
    </method>
    <method name="UnInhibit">
      <arg type="u" name="cookie" direction="in"/>
    </method>
  </interface>
  <interface name="org.gnome.SessionManager">
    <method name="Inhibit">
      <arg type="s" name="app_id" direction="in"/>
      <arg type="u" name="toplevel_xid" direction="in"/>
      <arg type="s" name="reason" direction="in"/>
      <arg type="u" name="flags" direction="in"/>
      <arg type="u" name="inhibit_cookie" direction="out"/>
    </method>
    <method name="Uninhibit">
      <arg type="u" name="inhibit_cookie" direction="in"/>
    </method>
  </interface>
</node>
"""
SERVICES = {
    "org.freedesktop.ScreenSaver": "/org/freedesktop/ScreenSaver",
    "org.gnome.SessionManager": "/org/gnome/SessionManager",
}

proximo_cookie = 41
owned = set()


def say(record):
    print(json.dumps(record, ensure_ascii=False), flush=True)


def on_call(_conn, _sender, _path, interface, method, params, invocation):
    global proximo_cookie
    record = {"servico": interface, "metodo": method, "args": list(params.unpack())}
    if method == "Inhibit":
        proximo_cookie += 1
        record["cookie"] = proximo_cookie
        invocation.return_value(GLib.Variant("(u)", (proximo_cookie,)))
    else:
        invocation.return_value(None)
    say(record)


def on_acquired(_conn, name):
    owned.add(name)
    if owned == set(SERVICES):
        say({"pronto": True})


def on_lost(_conn, name):
    print(f"sessao-substituta: could not own {name}", file=sys.stderr, flush=True)
    sys.exit(1)


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACES)
    for name, path in SERVICES.items():
        bus.register_object(path, node.lookup_interface(name), on_call, None, None)
        Gio.bus_own_name_on_connection(bus, name, Gio.BusNameOwnerFlags.NONE, on_acquired, on_lost)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    loop.run()


main()
