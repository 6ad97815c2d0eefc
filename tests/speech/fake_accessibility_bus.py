"""A stand-in for the desktop's accessibility bus on a session bus: the name org.a11y.Bus,
whose /org/a11y/bus has the property ScreenReaderEnabled (interface org.a11y.Status) set to
the argument, true or false. Prints "ready" once the name is taken.

Usage: fake_accessibility_bus.py true|false"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib


class Bus(dbus.service.Object):
    def __init__(self, connection, enabled):
        super().__init__(connection, "/org/a11y/bus")
        self.enabled = enabled

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == "org.a11y.Status" and name == "ScreenReaderEnabled":
            return dbus.Boolean(self.enabled)
        raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.UnknownProperty")


def main():
    DBusGMainLoop(set_as_default=True)
    session = dbus.SessionBus()
    name = dbus.service.BusName("org.a11y.Bus", session)  # noqa: F841 (held while serving)
    Bus(session, sys.argv[1] == "true")
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
