/*
 * Reads one desktop property over a private session bus connection that lives only for the call.
 * The bus address is found first, then AskBus registers the connection and requests the property,
 * and HoldsTrue unpacks the reply. A failure at any step gives the same answer as no screen
 * reader.
 */
#include "host/speech/ScreenReaderRunning.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace numirax::speech {
namespace {

// The session bus's address, or empty: without one, nothing is launched to make one.
std::string SessionBusAddress() {
    const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (named && *named) return named;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return {};
    const std::string socket = std::string(runtime) + "/bus";
    struct stat status{};
    // Only an existing socket counts: with XDG_RUNTIME_DIR as /run/user/1000, the result is
    // unix:path=/run/user/1000/bus.
    if (stat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode)) return {};
    return "unix:path=" + socket;
}

// Whether `reply` holds a variant holding true.
bool HoldsTrue(DBusMessage* reply) {
    DBusMessageIter top, variant;
    if (!dbus_message_iter_init(reply, &top) || dbus_message_iter_get_arg_type(&top) != DBUS_TYPE_VARIANT) return false;
    dbus_message_iter_recurse(&top, &variant);
    // The read below writes whatever basic type the iterator stands on, so anything but a boolean
    // must be turned away before it reaches `value`.
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_BOOLEAN) return false;
    dbus_bool_t value = FALSE;
    dbus_message_iter_get_basic(&variant, &value);
    return value;
}

bool AskBus(DBusConnection* bus, int timeoutMs) {
    // A connection opened by address is not yet registered, and the bus expects Hello before any
    // other message.
    DBusMessage* hello = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "Hello");
    if (!hello) return false;
    DBusMessage* welcome = dbus_connection_send_with_reply_and_block(bus, hello, timeoutMs, nullptr);
    dbus_message_unref(hello);
    if (!welcome) return false;
    dbus_message_unref(welcome);
    DBusMessage* get = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                    "org.freedesktop.DBus.Properties", "Get");
    if (!get) return false;
    // The accessibility bus is not started to answer: a desktop with a screen reader runs it.
    dbus_message_set_auto_start(get, FALSE);
    const char* interface = "org.a11y.Status";
    const char* property = "ScreenReaderEnabled";
    bool enabled = false;
    // Fails when memory runs out; `enabled` then stays false and the message is still released
    // below.
    if (dbus_message_append_args(get, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID)) {
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, get, timeoutMs, nullptr);
        if (reply) {
            enabled = HoldsTrue(reply);
            dbus_message_unref(reply);
        }
    }
    dbus_message_unref(get);
    return enabled;
}

}  // namespace

bool ScreenReaderRunning(int timeoutMs) {
    const std::string address = SessionBusAddress();
    if (address.empty()) return false;
    DBusConnection* bus = dbus_connection_open_private(address.c_str(), nullptr);
    if (!bus) return false;
    // Keeps libdbus from ending the whole process if the bus drops this connection.
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    const bool enabled = AskBus(bus, timeoutMs);
    // A private connection has to be closed explicitly before its last reference goes.
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return enabled;
}

}  // namespace numirax::speech
