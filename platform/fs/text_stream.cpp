// C run-time style streams: binary as is, text mode with CR LF on disk (fopencookie).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fs/fs.h"

namespace {

// State of one text-mode stream over a descriptor, with a raw read-ahead.
struct TextCookie {
  int fd = -1;
  char raw[8192];
  size_t rpos = 0;
  size_t rlen = 0;
};

// Refills the raw buffer keeping bytes from rpos on; returns bytes added (0 at end, -1 on error).
ssize_t Refill(TextCookie* c) {
  if (c->rpos > 0) {
    std::memmove(c->raw, c->raw + c->rpos, c->rlen - c->rpos);
    c->rlen -= c->rpos;
    c->rpos = 0;
  }
  for (;;) {
    ssize_t n = ::read(c->fd, c->raw + c->rlen, sizeof c->raw - c->rlen);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) c->rlen += static_cast<size_t>(n);
    return n;
  }
}

ssize_t TextRead(void* cookie, char* buf, size_t size) {
  auto* c = static_cast<TextCookie*>(cookie);
  size_t out = 0;
  while (out < size) {
    if (c->rpos == c->rlen) {
      ssize_t n = Refill(c);
      if (n < 0) return out > 0 ? static_cast<ssize_t>(out) : -1;
      if (n == 0) break;
    }
    char ch = c->raw[c->rpos];
    if (ch == '\r') {
      if (c->rpos + 1 == c->rlen) {
        ssize_t n = Refill(c);  // the CR is kept at the front
        if (n < 0) return out > 0 ? static_cast<ssize_t>(out) : -1;
      }
      if (c->rpos + 1 < c->rlen && c->raw[c->rpos + 1] == '\n') {
        buf[out++] = '\n';
        c->rpos += 2;
        break;
      }
      buf[out++] = '\r';  // a lone CR stays
      ++c->rpos;
      continue;
    }
    buf[out++] = ch;
    ++c->rpos;
    if (ch == '\n') break;
  }
  return static_cast<ssize_t>(out);
}

// Drops read-ahead so the descriptor's offset is the stream's raw position again.
void DropReadAhead(TextCookie* c) {
  if (c->rpos < c->rlen) ::lseek(c->fd, -static_cast<off_t>(c->rlen - c->rpos), SEEK_CUR);
  c->rpos = c->rlen = 0;
}

ssize_t TextWrite(void* cookie, const char* buf, size_t size) {
  auto* c = static_cast<TextCookie*>(cookie);
  DropReadAhead(c);
  char out[8192];
  size_t o = 0;
  auto flush = [&]() -> bool {
    const char* p = out;
    while (o > 0) {
      ssize_t w = ::write(c->fd, p, o);
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      p += w;
      o -= static_cast<size_t>(w);
    }
    return true;
  };
  for (size_t i = 0; i < size; ++i) {
    if (o + 2 > sizeof out && !flush()) return 0;
    if (buf[i] == '\n') out[o++] = '\r';
    out[o++] = buf[i];
  }
  if (!flush()) return 0;
  return static_cast<ssize_t>(size);
}

int TextSeek(void* cookie, off64_t* offset, int whence) {
  auto* c = static_cast<TextCookie*>(cookie);
  DropReadAhead(c);
  off_t r = ::lseek(c->fd, static_cast<off_t>(*offset), whence);
  if (r < 0) return -1;
  *offset = r;
  return 0;
}

int TextClose(void* cookie) {
  auto* c = static_cast<TextCookie*>(cookie);
  int r = ::close(c->fd);
  delete c;
  return r;
}

}  // namespace

namespace pfs {

FILE* OpenFile(const std::string& path, const char* mode) {
  if (mode == nullptr || path.empty()) return nullptr;
  char kind = mode[0];
  if (kind != 'r' && kind != 'w' && kind != 'a') return nullptr;
  bool plus = false, binary = false;
  for (const char* m = mode + 1; *m && *m != ','; ++m) {
    if (*m == '+') plus = true;
    if (*m == 'b') binary = true;
    if (*m == 't') binary = false;
  }
  std::string p = ResolvePath(path);
  // A FIFO or device would block the open or feed endless bytes: readers take regular files only.
  if (kind == 'r') {
    struct stat st;
    if (::stat(p.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
      return nullptr;
    }
  }
  if (binary) {
    std::string m(1, kind);
    if (plus) m += '+';
    m += "be";
    return std::fopen(p.c_str(), m.c_str());
  }
  int flags = O_CLOEXEC;
  if (kind == 'r') flags |= plus ? O_RDWR : O_RDONLY;
  if (kind == 'w') flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
  if (kind == 'a') flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
  int fd = ::open(p.c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return nullptr;
  }
  auto* c = new TextCookie;
  c->fd = fd;
  cookie_io_functions_t io{TextRead, TextWrite, TextSeek, TextClose};
  std::string m(1, kind);
  if (plus) m += '+';
  FILE* f = ::fopencookie(c, m.c_str(), io);
  if (f == nullptr) {
    ::close(fd);
    delete c;
    return nullptr;
  }
  // Unbuffered: the FILE then never holds translated bytes, so ftell/fseek
  // work on on-disk offsets (a buffered FILE would skip translated bytes as if
  // they were raw ones). The cookie keeps its own read-ahead.
  std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

}  // namespace pfs
