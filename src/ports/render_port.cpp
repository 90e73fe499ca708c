// render_port.cpp - rendering destinations of the printer ports.
//
// pdf:FILE      the run's jobs as one document, its pages written as they
//               are drawn. The first job that prints a page writes a new
//               file beside FILE and renames it over FILE; every later one
//               appends its pages and a new end to FILE: FILE is a complete
//               PDF after every job, no page is drawn twice, and a later
//               job can use the fonts an earlier one downloaded, as a
//               printer would. A job that fails or is stopped is cut off
//               again, so FILE stays as the last whole job left it.
//               FILE moved or removed between two jobs is begun again: the
//               next job's pages start a new document under FILE, and the
//               run says so on standard error.
// pdf:|PROG...  each job's pages as one PDF, handed to the program (started
//               by the port, without a shell) when the job ends.
// png:PREFIX    each page as PREFIX-001.png, -002.png ..., numbered on
//               across the run's jobs.
// pdf-envelope:FILE, pdf-envelope:|PROG..., png-envelope:PREFIX
//               the same, but an envelope job's pages are the envelope
//               alone (envelopePage), as the job announced it
//               (plat::printer_set_job_page); label, test and sample sheets
//               stay sheets.
// A destination chosen in the program writes each job to a file of its own
// instead (render_port_set_per_job): FILE, then FILE-2.pdf, FILE-3.pdf ...,
// and PREFIX-001.png, then PREFIX-2-001.png ...; a name another job of the
// run wrote is never taken again, by either form.
// The renderer lives for the run, so downloaded fonts outlast the job that
// sent them. Memory holds one page at a time.
#include "ports/render_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "platform/safe_file.h"
#include "ports/printer_port.h"
#include "render/envelope_page.h"
#include "render/page_png.h"
#include "render/pdf_writer.h"

namespace plat {

enum class RenderKind { pdfFile, pdfProgram, png, capture };

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A pdf:| job's document: an unnamed scratch file, written through a
// stream that keeps the reason of a failed write.
struct JobFile {
  int fd = -1;
  std::FILE* out = nullptr;
  JobFile() = default;
  JobFile(const JobFile&) = delete;
  JobFile& operator=(const JobFile&) = delete;
  ~JobFile() { drop(); }
  void drop() {
    if (out != nullptr) std::fclose(out);
    out = nullptr;
    if (fd >= 0) close(fd);
    fd = -1;
  }
};

struct PrinterRender {
  RenderKind kind = RenderKind::pdfFile;
  std::string target;  // pdf:FILE's file, png:'s prefix
  bool chosen = false;   // chosen in the program: never over a file of another job of the run
  bool perJob = false;   // ... and a file (or prefix) of its own for each job
  std::string jobTarget;     // the file or prefix the job now drawn writes; "" before its first page
  std::string jobFirstFile;  // ... its first file
  bool jobReplaces = false;  // ... which was there before this run
  std::string lastFile;      // the first file of the last job that wrote one (chosen only)
  bool lastReplaces = false;
  bool envelopePages = false;  // the -envelope destinations
  PrinterJobPage jobPage;      // the job now being rendered
  int rotation = 0;            // how an envelope page is turned for its printer (render_port_set_rotation)
  std::unique_ptr<render::RenderState> live;  // pdf:|, png:, capture
  std::string pageError;                      // a page that could not be written
  // pdf:FILE
  std::unique_ptr<render::PdfDocument> doc;  // the run's document
  FilePtr docFile;                            // the temporary file until the first end, then FILE
  TempFile docTemp;
  bool docCommitted = false;                  // FILE is the document
  int docPagesAtEnd = 0;                      // pages at the last end written
  // pdf:|
  JobFile jobFile;
  std::unique_ptr<render::PdfDocument> jobDoc;
  std::string jobMedia;  // the paper of the job's first page, as the print system names it
  // png:
  int nextPng = 1;
  // capture
  std::function<void(const render::Page&)> onPage;
};

}  // namespace plat

namespace render {

namespace {

using plat::FilePtr;
using plat::PrinterRender;
using plat::RenderKind;
using plat::TempFile;

constexpr int kMaxCopies = 99;  // what Brevix itself asks for at most

// The files the run's jobs wrote, so that no later job writes over one.
std::set<std::string> runFiles;

bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// The n-th job's name: "envelope.pdf", "envelope-2.pdf"; a PNG prefix (or a
// name without an extension) is followed by "-2".
std::string numberedName(const std::string& name, int n, bool prefix) {
  if (n == 1) return name;
  const size_t slash = name.rfind('/');
  const size_t dot = name.rfind('.');
  const bool cut = !prefix && dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string tail = "-" + std::to_string(n);
  return cut ? name.substr(0, dot) + tail + name.substr(dot) : name + tail;
}

// The first name of target, numbered on from 1, that no job of the run has
// written (for PNG: whose first page none has).
std::string freeName(const PrinterRender& r) {
  const bool png = r.kind == RenderKind::png;
  for (int n = 1;; ++n) {
    const std::string name = numberedName(r.target, n, png);
    if (runFiles.count(png ? pngPageName(name, 1) : name) == 0) return name;
  }
}

// A page printed in N copies (ESC &l#X) is N sheets out of the printer, so
// N pages of the document or N pictures.
int sheetsOf(const Page& page) { return std::clamp(page.copies, 1, kMaxCopies); }

std::string directoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool writableDirectory(const std::string& path, std::string& why) {
  const std::string dir = directoryOf(path);
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    why = dir + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// The program is looked up as execvp would, so that a missing one reads as
// a busy port before the job starts rather than failing at its end.
bool programFound(const std::string& scheme, const std::string& command, std::string& why) {
  const size_t start = command.find_first_not_of(" \t", 1);
  if (command.empty() || command[0] != '|' || start == std::string::npos) {
    why = "no program named after '" + scheme + ":|'";
    return false;
  }
  const std::string name = command.substr(start, command.find_first_of(" \t", start) - start);
  if (name.find('/') != std::string::npos) {
    if (access(name.c_str(), X_OK) == 0) return true;
    why = "cannot start " + name + ": " + std::strerror(errno);
    return false;
  }
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t at = 0;
  while (at <= dirs.size()) {
    size_t colon = dirs.find(':', at);
    if (colon == std::string::npos) colon = dirs.size();
    std::string dir = dirs.substr(at, colon - at);
    if (dir.empty()) dir = ".";
    const std::string full = dir + "/" + name;
    struct stat st {};
    if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(full.c_str(), X_OK) == 0) return true;
    at = colon + 1;
  }
  why = "cannot start " + name + ": not found";
  return false;
}

// The page as the destination makes it: an envelope job's envelope alone
// for the -envelope destinations, otherwise the sheet as it is.
const Page& pageFor(const PrinterRender& r, const plat::PrinterJobPage& job, const Page& sheet, Page& cut) {
  if (!r.envelopePages || !job.envelope) return sheet;
  cut = envelopePage(sheet, job);
  cut.rotate = r.rotation;
  return cut;
}

// Whether the name of the run's document still leads to the file this run
// made: one moved away or removed between jobs must not take the next
// job's pages where nobody will find them.
bool documentStillThere(const PrinterRender& r) {
  struct stat named {}, made {};
  if (!r.docFile || fstat(fileno(r.docFile.get()), &made) != 0) return true;  // nothing to compare
  return stat(r.jobTarget.c_str(), &named) == 0 && named.st_dev == made.st_dev && named.st_ino == made.st_ino;
}

void dropDocument(PrinterRender& r);

// Before a later job's first page: a document whose file was moved or
// removed is closed, and the job begins a new one under its name.
void beginAgainIfGone(PrinterRender& r) {
  if (!r.doc || !r.docCommitted || r.doc->pages != r.docPagesAtEnd || documentStillThere(r)) return;
  std::fprintf(stderr, "brevix: %s was moved or removed since the last job: a new document is begun\n",
               r.jobTarget.c_str());
  if (r.chosen && !exists(r.jobTarget)) runFiles.erase(r.jobTarget);  // the name is free again
  r.doc.reset();
  plat::close_stream(r.docFile.release());
  dropDocument(r);
}

// The run's document, made at the first page of the run (or again after a
// first job that failed, or its file went away).
bool openDocument(PrinterRender& r, std::string& why) {
  beginAgainIfGone(r);
  if (r.doc) return true;
  r.docTemp.discard();
  r.jobTarget = r.chosen ? freeName(r) : r.target;
  r.jobFirstFile = r.jobTarget;
  r.jobReplaces = exists(r.jobTarget);
  if (!plat::temp_open(r.jobTarget, r.docTemp, why)) return false;
  const int fd = dup(r.docTemp.fd);
  r.docFile.reset(fd >= 0 ? fdopen(fd, "wb") : nullptr);
  if (!r.docFile) {
    if (fd >= 0) close(fd);
    why = r.jobTarget + ": " + std::strerror(errno);
    r.docTemp.discard();
    return false;
  }
  r.doc = std::make_unique<PdfDocument>();
  if (!pdfStart(*r.doc, r.docFile.get())) {
    why = r.jobTarget + ": " + plat::write_error_text(errno);
    r.doc.reset();
    r.docFile.reset();
    r.docTemp.discard();
    return false;
  }
  r.docCommitted = false;
  r.docPagesAtEnd = 0;
  return true;
}

// The job that ended wrote a file (chosen destinations name it in the notice).
void noteJobFile(PrinterRender& r) {
  r.lastFile = r.jobFirstFile;
  r.lastReplaces = r.jobReplaces;
  r.jobReplaces = false;
}

void dropDocument(PrinterRender& r) {
  r.doc.reset();
  r.docFile.reset();
  r.docTemp.discard();
  r.docCommitted = false;
  r.docPagesAtEnd = 0;
}

// A renderer for the run.
void startLive(PrinterRender& r) {
  r.live = std::make_unique<RenderState>();
  PrinterRender* self = &r;
  renderInit(*r.live, [self](const Page& sheet) {
    Page cut;
    const Page& page = self->kind == RenderKind::capture ? sheet : pageFor(*self, self->jobPage, sheet, cut);
    switch (self->kind) {
      case RenderKind::png:
        if (self->chosen && self->jobTarget.empty()) {
          // A job of its own starts at page 1 of a prefix no job of the run used.
          self->jobTarget = self->perJob ? freeName(*self) : self->target;
          if (self->perJob) self->nextPng = 1;
          while (runFiles.count(pngPageName(self->jobTarget, self->nextPng)) != 0) ++self->nextPng;
          self->jobFirstFile = pngPageName(self->jobTarget, self->nextPng);
          self->jobReplaces = exists(self->jobFirstFile);
        }
        for (int sheet = 0; sheet < sheetsOf(page); ++sheet) {
          const std::string name = pngPageName(self->chosen ? self->jobTarget : self->target, self->nextPng++);
          std::string why;
          if (!savePagePng(page, name, &why) && self->pageError.empty()) self->pageError = why;
          if (self->chosen) runFiles.insert(name);
        }
        break;
      case RenderKind::pdfProgram:
        if (!self->jobDoc) {
          std::string why;
          self->jobFile.fd = plat::scratch_open(why);
          if (self->jobFile.fd >= 0) self->jobFile.out = plat::write_stream(self->jobFile.fd);
          self->jobDoc = std::make_unique<PdfDocument>();
          self->jobMedia = pageMediaName(sheet.pageSizeCode);
          if (!self->jobFile.out || !pdfStart(*self->jobDoc, self->jobFile.out)) {
            self->pageError = "cannot make the job's PDF" + (why.empty() ? "" : ": " + why);
            self->jobDoc.reset();
            break;
          }
        }
        for (int sheet = 0; sheet < sheetsOf(page); ++sheet) pdfAddPage(*self->jobDoc, page, *self->live);
        break;
      case RenderKind::capture:
        if (self->onPage) self->onPage(page);
        break;
      case RenderKind::pdfFile: {
        std::string why;
        if (!openDocument(*self, why)) {
          if (self->pageError.empty()) self->pageError = why;
          break;
        }
        for (int sheet = 0; sheet < sheetsOf(page); ++sheet) pdfAddPage(*self->doc, page, *self->live);
        break;
      }
    }
  });
  // The PDF writers draw the items: the text's dots would go unused.
  r.live->vectorsOnly = r.kind == RenderKind::pdfFile || r.kind == RenderKind::pdfProgram;
}

// The job's pages and a new end into the document; the first time, the
// document is renamed over FILE. A failure leaves FILE as it was.
bool endDocumentJob(PrinterRender& r, std::string& why) {
  if (!r.doc || r.doc->pages == r.docPagesAtEnd) return true;  // no page: the file stays
  // An update only appends: the document as the last job left it is never
  // touched, so only the first version (renamed over FILE) is synced, as
  // a PCL file is not synced after each job either.
  if (!pdfCheckpoint(*r.doc)) {  // cut back to the last end already
    why = r.jobTarget + ": " + plat::write_error_text(errno);
    if (!r.docCommitted) dropDocument(r);
    return false;
  }
  if (!r.docCommitted) {
    if (!plat::temp_commit(r.docTemp, why)) {
      dropDocument(r);
      return false;
    }
    r.docCommitted = true;
    if (r.chosen) runFiles.insert(r.jobTarget);
  }
  r.docPagesAtEnd = r.doc->pages;
  if (r.chosen) noteJobFile(r);
  // A file of its own is whole now: the next job's page starts the next one.
  if (r.perJob) {
    r.doc.reset();
    const bool closed = plat::close_stream(r.docFile.release());
    dropDocument(r);
    if (!closed) {
      why = r.lastFile + ": " + plat::write_error_text(errno);
      return false;
    }
  }
  return true;
}

}  // namespace

std::string pngPageName(const std::string& prefix, int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "-%03d.png", number);
  return prefix + digits;
}

plat::PrinterRender* openCaptureRender(std::function<void(const Page&)> onPage) {
  auto r = std::make_unique<PrinterRender>();
  r->kind = RenderKind::capture;
  r->onPage = std::move(onPage);
  startLive(*r);
  return r.release();
}

}  // namespace render

// [SECTION] the port's side ---------------------------------------------------------

namespace plat {

PrinterRender* render_port_open(const std::string& destination, std::string& why) {
  auto r = std::make_unique<PrinterRender>();
  const size_t colon = destination.find(':');
  const std::string scheme = colon == std::string::npos ? destination : destination.substr(0, colon);
  const std::string rest = colon == std::string::npos ? std::string() : destination.substr(colon + 1);
  r->envelopePages = scheme == "pdf-envelope" || scheme == "png-envelope";
  if ((scheme == "pdf" || scheme == "pdf-envelope") && !rest.empty() && rest[0] == '|') {
    if (!render::programFound(scheme, rest, why)) return nullptr;
    r->kind = RenderKind::pdfProgram;
  } else if (scheme == "pdf" || scheme == "pdf-envelope") {
    r->kind = RenderKind::pdfFile;
    r->target = rest;
  } else if (scheme == "png" || scheme == "png-envelope") {
    r->kind = RenderKind::png;
    r->target = rest;
  } else {
    why = "not a rendering destination";
    return nullptr;
  }
  if (r->kind != RenderKind::pdfProgram) {
    if (r->target.empty() || r->target.back() == '/') {
      why = "no file named after '" + scheme + ":'";
      return nullptr;
    }
    if (!render::writableDirectory(r->target, why)) return nullptr;
  }
  render::startLive(*r);
  return r.release();
}

PrinterRender* render_port_open_document(std::string& why) {
  (void)why;
  auto r = std::make_unique<PrinterRender>();
  r->kind = RenderKind::pdfProgram;  // the document is handed back, to no program
  r->envelopePages = true;  // an envelope job's pages are the envelope, at the media's size
  render::startLive(*r);
  return r.release();
}

bool render_port_write(PrinterRender* r, const uint8_t* data, size_t size, std::string& why) {
  if (r == nullptr) return false;
  render::renderBytes(*r->live, data, size);
  if (!r->pageError.empty()) {
    why = r->pageError;
    r->pageError.clear();
    return false;
  }
  return true;
}

bool render_port_end_job(PrinterRender* r, int& programInput, std::string& why) {
  programInput = -1;
  if (r == nullptr) return false;
  render::renderFinish(*r->live);
  if (r->kind == RenderKind::pdfFile) {
    if (!r->pageError.empty()) {
      why = r->pageError;
      r->pageError.clear();
      render_port_abort_job(r);
      return false;
    }
    return render::endDocumentJob(*r, why);
  }
  if (r->kind == RenderKind::png && r->chosen && !r->jobTarget.empty()) {
    render::noteJobFile(*r);
    r->jobTarget.clear();
  }
  if (!r->pageError.empty()) {
    why = r->pageError;
    r->pageError.clear();
    r->jobDoc.reset();
    r->jobFile.drop();
    return false;
  }
  if (r->kind != RenderKind::pdfProgram || !r->jobDoc) return true;
  const bool finished = render::pdfFinish(*r->jobDoc);
  r->jobDoc.reset();
  const bool written = plat::close_stream(r->jobFile.out);
  const int writeError = errno;
  r->jobFile.out = nullptr;
  if (finished && written && lseek(r->jobFile.fd, 0, SEEK_SET) == 0) programInput = dup(r->jobFile.fd);
  r->jobFile.drop();
  if (programInput < 0) {
    why = "the job's PDF could not be written" + (written ? std::string() : ": " + plat::write_error_text(writeError));
    return false;
  }
  return true;
}

void render_port_abort_job(PrinterRender* r) {
  if (r == nullptr) return;
  if (r->kind == RenderKind::pdfFile && r->doc) {
    // Back to the end of the last whole job.
    if (!r->docCommitted) {
      render::dropDocument(*r);
    } else if (!render::pdfRollBack(*r->doc)) {
      render::dropDocument(*r);  // FILE could not be cut: the next job starts a new document
    }
  }
  // The half-drawn page is dropped, not written; the fonts stay.
  render::PageSink sink = std::move(r->live->sink);
  r->live->sink = nullptr;
  render::renderFinish(*r->live);
  r->live->sink = std::move(sink);
  r->jobDoc.reset();
  r->jobFile.drop();
  r->pageError.clear();
  if (r->kind == RenderKind::png) r->jobTarget.clear();
}

void render_port_set_job_page(PrinterRender* r, const PrinterJobPage& page) {
  if (r != nullptr) r->jobPage = page;
}

void render_port_set_rotation(PrinterRender* r, int degrees) {
  if (r != nullptr) r->rotation = degrees;
}

const std::string& render_port_job_media(const PrinterRender* r) {
  static const std::string kNone;
  return r != nullptr ? r->jobMedia : kNone;
}

void render_port_set_per_job(PrinterRender* r, bool chosen, bool perJob) {
  if (r == nullptr || r->kind == RenderKind::pdfProgram || r->kind == RenderKind::capture) return;
  r->chosen = chosen;
  r->perJob = chosen && perJob;
  // Between jobs the run's document is whole: from now on each job starts its own.
  if (r->perJob && r->doc && r->docCommitted && r->doc->pages == r->docPagesAtEnd) {
    r->doc.reset();
    plat::close_stream(r->docFile.release());
    render::dropDocument(*r);
  }
}

const std::string& render_port_job_file(const PrinterRender* r, bool& replaces) {
  static const std::string kNone;
  replaces = r != nullptr && r->chosen && r->lastReplaces;
  return r != nullptr && r->chosen ? r->lastFile : kNone;
}

void render_port_close(PrinterRender* r) { delete r; }

}  // namespace plat
