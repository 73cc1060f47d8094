// Peak memory of the program for the largest answers, through the real
// login of the main window: each round starts the probe (bench/answer_probe)
// as a fresh process that logs in against the fake service, so that no
// round inherits another's heap.  The fake services run in a child process
// forked first, so their buffers do not count.
//
//   0  the supplier list answers 64 MiB of KCSV text
//   1  the supplier list answers a SOAP fault with a 10 MiB text
//   2  the supplier list's result carries 80 MB of elements the result
//      type does not have
//   3  the supplier list answers one line of 64 MiB: one supplier with a
//      name of almost 64 MiB, shown in the supplier box
//   4  the supplier list's result carries one element the result type does
//      not have, with 10 million attributes (124 MiB)
//
// Counters (medians of the repetitions): peak_MiB is the probe's peak
// resident memory, above_MiB the part of it above what the shown window held
// before the login, x_answer the peak over the answer's size, box_ms the
// time from the login to the painted message box (-1: none, or no real
// display: run under xvfb-run -a with ZEL_TEST_QPA=xcb for the box).
// The goals: a text answer peaks at 8x its size at most (x_answer <= 8 in
// cases 0 and 3), the fault's box comes within 2 s at 200 MiB at most, skipped
// elements cost nothing like their size, and the start tag of case 4 is
// refused long before it has all come (x_answer well below 1).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "tests/support/fake_service/fake_service.h"

namespace {

constexpr std::size_t MiB = 1024 * 1024;
constexpr std::size_t SupplierBytes = 64 * MiB;
constexpr std::size_t FaultBytes = 10 * MiB;
constexpr std::size_t ForeignBytes = 80u * 1000 * 1000;
constexpr long ForeignAttributes = 10 * 1000 * 1000;

// A supplier list of Bytes bytes of KCSV text (Windows-1252).
std::string SupplierList(std::size_t Bytes) {
  std::string Out = "@stm,eid[INT],fab[STR]\r\n";
  Out.reserve(Bytes + 128);
  char Line[128];
  for (long I = 0; Out.size() < Bytes; ++I) {
    const int N = std::snprintf(Line, sizeof Line, "%ld^Lieferant %ld M\xFCller & S\xF6hne Sportartikel GmbH\r\n",
                                100000 + I, I);
    Out.append(Line, static_cast<std::size_t>(N));
  }
  Out.resize(Bytes - 2);
  Out += "\r\n";
  return Out;
}

// A supplier list of Bytes bytes of KCSV text that is one supplier whose
// name fills it.
std::string OneSupplier(std::size_t Bytes) {
  std::string Out = "@stm,eid[INT],fab[STR]\r\n100000^";
  Out.reserve(Bytes);
  while (Out.size() < Bytes) Out += "Lieferant M\xFCller & S\xF6hne Sportartikel GmbH ";
  Out.resize(Bytes - 2);
  Out += "\r\n";
  return Out;
}

// A fault text of Bytes characters.
std::string FaultText(std::size_t Bytes) {
  std::string Out;
  Out.reserve(Bytes);
  while (Out.size() < Bytes) Out += "Fehler in der Datenbank: Verbindung zum Server verloren. ";
  Out.resize(Bytes);
  return Out;
}

// Elements of names the result type does not have, Bytes bytes of them,
// side by side as fields would be.
std::string ForeignElements(std::size_t Bytes) {
  std::string Out;
  Out.reserve(Bytes + 64);
  while (Out.size() < Bytes) Out += "<Extra>unbekannt</Extra><Rest/>";
  return Out;
}

// One element the result type does not have, with Count attributes of
// 13 bytes each.
std::string ManyAttributes(long Count) {
  std::string Out = "<Extra";
  Out.reserve(static_cast<std::size_t>(Count) * 13 + 16);
  char Attribute[32];
  for (long I = 0; I < Count; ++I) {
    const int N = std::snprintf(Attribute, sizeof Attribute, " a%07ld=\"1\"", I);
    Out.append(Attribute, static_cast<std::size_t>(N));
  }
  Out += "/>";
  return Out;
}

constexpr int Cases = 5;
std::string gAddress[Cases];  // the configured service address of each case
std::string gScratch;         // the probes' folders
double gAnswerBytes[Cases] = {static_cast<double>(SupplierBytes), static_cast<double>(FaultBytes),
                              static_cast<double>(ForeignBytes), static_cast<double>(SupplierBytes),
                              13.0 * ForeignAttributes};

// The child: one fake service per case, until the parent closes the pipe.
[[noreturn]] void ServeInChild(int ToParent, int FromParent) {
  {
    zeltest::FakeZelService Suppliers, Fault, Foreign, OneLine, Attributes;
    Suppliers.SetSupplierList(SupplierList(SupplierBytes));
    OneLine.SetSupplierList(OneSupplier(SupplierBytes));
    Fault.SetFaultText(FaultText(FaultBytes));
    Fault.SetFailureFor("SearchART", zeltest::FakeFailure::SoapFault, -19971001);
    Foreign.SetForeignElements(ForeignElements(ForeignBytes));
    Attributes.SetForeignElements(ManyAttributes(ForeignAttributes));
    int Ports[Cases] = {Suppliers.Port(), Fault.Port(), Foreign.Port(), OneLine.Port(), Attributes.Port()};
    if (::write(ToParent, Ports, sizeof Ports) != sizeof Ports) _exit(1);
    char C;
    while (::read(FromParent, &C, 1) > 0) {
    }
  }
  _exit(0);
}

struct ProbeFigures {
  double BeforeKib = 0, PeakKib = 0, BoxMs = -1, Suppliers = 0;
};

ProbeFigures RunProbe(const std::string& Address) {
  const std::string Dir = gScratch + "/round";
  std::filesystem::remove_all(Dir);
  for (const char* Sub : {"/c", "/tmp", "/run", "/app"}) std::filesystem::create_directories(Dir + Sub);
  const std::string Command =
      std::string("'") + ZEL_ANSWER_PROBE + "' '" + Address + "' '" + Dir + "' 2>/dev/null";
  FILE* P = ::popen(Command.c_str(), "r");
  if (!P) throw std::runtime_error("popen");
  char Line[512] = {};
  const bool Got = std::fgets(Line, sizeof Line, P) != nullptr;
  ::pclose(P);
  ProbeFigures F;
  long Before = 0, Peak = 0, MaxRss = 0;
  int Suppliers = 0;
  double Box = -1;
  if (!Got || std::sscanf(Line, "before_kib=%ld peak_kib=%ld maxrss_kib=%ld box_ms=%lf suppliers=%d", &Before,
                          &Peak, &MaxRss, &Box, &Suppliers) != 5)
    throw std::runtime_error("the probe gave no figures");
  F.BeforeKib = static_cast<double>(Before);
  F.PeakKib = static_cast<double>(std::max(Peak, MaxRss));
  F.BoxMs = Box;
  F.Suppliers = Suppliers;
  return F;
}

void BM_LoginAnswerMemory(benchmark::State& State) {
  const int Case = static_cast<int>(State.range(0));
  ProbeFigures F;
  for (auto _ : State) {
    try {
      F = RunProbe(gAddress[Case]);
    } catch (const std::exception& E) {
      State.SkipWithError(E.what());
      return;
    }
  }
  constexpr double Kib = 1024.0;
  State.counters["peak_MiB"] = F.PeakKib / Kib;
  State.counters["above_MiB"] = (F.PeakKib - F.BeforeKib) / Kib;
  State.counters["answer_MiB"] = gAnswerBytes[Case] / MiB;
  State.counters["x_answer"] = F.PeakKib * Kib / gAnswerBytes[Case];
  State.counters["box_ms"] = F.BoxMs;
  State.counters["suppliers"] = F.Suppliers;
}
BENCHMARK(BM_LoginAnswerMemory)
    ->ArgName("case")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  int Up[2], Down[2];
  if (::pipe(Up) != 0 || ::pipe(Down) != 0) return 1;
  const pid_t Child = ::fork();
  if (Child < 0) return 1;
  if (Child == 0) {
    ::close(Up[0]);
    ::close(Down[1]);
    ServeInChild(Up[1], Down[0]);
  }
  ::close(Up[1]);
  ::close(Down[0]);
  int Ports[Cases] = {};
  if (::read(Up[0], Ports, sizeof Ports) != sizeof Ports) return 1;
  for (int I = 0; I < Cases; ++I)
    gAddress[I] = "http://127.0.0.1:" + std::to_string(Ports[I]) + zeltest::FakeZelService::ServicePath;
  std::string Tmpl = (std::filesystem::temp_directory_path() / "zel_answer_bench.XXXXXX").string();
  if (!::mkdtemp(Tmpl.data())) return 1;
  gScratch = Tmpl;

  int Rc = 0;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    Rc = 1;
  } else {
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  std::error_code Ignored;
  std::filesystem::remove_all(gScratch, Ignored);
  ::close(Down[1]);
  ::waitpid(Child, nullptr, 0);
  return Rc;
}
