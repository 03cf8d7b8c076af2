// What the end-to-end run asks of the X server beside the keyboard and mouse xdotool gives:
//   xprobe close <window>        asks the window to close as a window manager does
//                                (WM_PROTOCOLS / WM_DELETE_WINDOW)
//   xprobe shot <window> <png>   writes the window's pixels as a PNG file
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sends the close request to the window itself with an empty event mask, which X delivers to the
// client that created the window; the result is 0 whether or not the send succeeds.
int Close(Display* dpy, Window w) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  // Format 32 makes data.l the field the receiver reads: slot 0 names the protocol, slot 1 carries
  // the timestamp.
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, w, False, NoEventMask, &ev);
  // Waits until the server has handled the send, so the event is out before main closes the
  // display.
  XSync(dpy, False);
  return 0;
}

int Shot(Display* dpy, Window w, const char* path) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, w, &a)) return 2;
  XImage* image = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
  if (!image) return 2;
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return 2;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back here on any write error after this point; the file is closed and 2 returned.
  if (setjmp(png_jmpbuf(png))) {
    std::fclose(f);
    return 2;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(a.width), static_cast<png_uint_32>(a.height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Three bytes per pixel, matching the 8-bit RGB header written above.
  std::vector<unsigned char> row(static_cast<size_t>(a.width) * 3);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      // Each channel is masked and shifted down to one byte; with masks 0xFF0000, 0xFF00 and 0xFF,
      // pixel 0x336699 gives the bytes 0x33, 0x66 and 0x99.
      row[x * 3] = static_cast<unsigned char>((p & image->red_mask) >> 16);
      row[x * 3 + 1] = static_cast<unsigned char>((p & image->green_mask) >> 8);
      row[x * 3 + 2] = static_cast<unsigned char>(p & image->blue_mask);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  XDestroyImage(image);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: xprobe close <window> | xprobe shot <window> <file.png>\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 2;
  // Base 0 takes decimal, 0x-prefixed hex or 0-prefixed octal ids, e.g. "0x1c00005".
  const Window w = std::strtoul(argv[2], nullptr, 0);
  const std::string command = argv[1];
  // Stays 2 for an unknown command or for shot without a file path.
  int code = 2;
  if (command == "close") code = Close(dpy, w);
  else if (command == "shot" && argc > 3) code = Shot(dpy, w, argv[3]);
  XCloseDisplay(dpy);
  return code;
}
