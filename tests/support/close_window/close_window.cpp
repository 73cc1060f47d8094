// zel_close_window NAME: asks the window of that name on the X display of
// $DISPLAY to close, as a window manager's close button does (the
// WM_DELETE_WINDOW protocol, sent straight to the program's window), so that
// the program behind it closes it by its own path.  It works alike with a
// window manager, which puts the window into a frame of its own, and
// without one, where nobody would act on a request to the root window
// (_NET_CLOSE_WINDOW).  Only a window that takes part in the protocol is
// asked, as a window manager does.  Exit status 0 when the request went
// out, 1 when no such window is there, 2 on a wrong call or a display that
// cannot be reached.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(r);
  return atom;
}

std::string TextProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
  std::string text;
  if (r && r->format == 8)
    text.assign(static_cast<const char*>(xcb_get_property_value(r)),
                static_cast<std::size_t>(xcb_get_property_value_length(r)));
  std::free(r);
  return text;
}

// Whether the window's WM_PROTOCOLS list the atom.
bool HasProtocol(xcb_connection_t* c, xcb_window_t w, xcb_atom_t protocols, xcb_atom_t protocol) {
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, protocols, XCB_ATOM_ATOM, 0, 64), nullptr);
  bool found = false;
  if (r && r->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
    const int count = xcb_get_property_value_length(r) / 4;
    for (int i = 0; i < count && !found; ++i) found = atoms[i] == protocol;
  }
  std::free(r);
  return found;
}

std::vector<xcb_window_t> Children(xcb_connection_t* c, xcb_window_t w) {
  std::vector<xcb_window_t> children;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
  if (tree) {
    const xcb_window_t* list = xcb_query_tree_children(tree);
    children.assign(list, list + xcb_query_tree_children_length(tree));
  }
  std::free(tree);
  return children;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string name = argv[1];
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) return 2;
  const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS");
  const xcb_atom_t deleteWindow = Atom(c, "WM_DELETE_WINDOW");
  const xcb_atom_t netName = Atom(c, "_NET_WM_NAME");
  int status = 1;
  // Every window below the root, the frames of a window manager included.
  std::vector<xcb_window_t> pending = Children(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root);
  while (!pending.empty() && status != 0) {
    const xcb_window_t w = pending.back();
    pending.pop_back();
    if ((TextProperty(c, w, XCB_ATOM_WM_NAME) == name || TextProperty(c, w, netName) == name) &&
        HasProtocol(c, w, protocols, deleteWindow)) {
      xcb_client_message_event_t event{};
      event.response_type = XCB_CLIENT_MESSAGE;
      event.format = 32;
      event.window = w;
      event.type = protocols;
      event.data.data32[0] = deleteWindow;
      event.data.data32[1] = XCB_CURRENT_TIME;
      xcb_send_event(c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
      status = 0;
      continue;
    }
    const std::vector<xcb_window_t> below = Children(c, w);
    pending.insert(pending.end(), below.begin(), below.end());
  }
  xcb_flush(c);
  xcb_disconnect(c);
  return status;
}
