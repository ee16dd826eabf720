/*
 * Drives a radio through a Hamlib library opened at run time, calling it only through a table of
 * function pointers. HamlibRig::Open and HamlibModelList both pass through HamlibReady, which
 * fills that table on first use. Open then creates a handle, applies the settings and opens the
 * radio; Read and SetFrequency need that handle and fail without it, and Close gives it up.
 * Failures come back as kRigFailed with one line of text in *err.
 */
#include "platform/rig_hamlib.h"

#include <dlfcn.h>
#include <hamlib/rig.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

// Hamlib is loaded only when rig control is asked for: the libraries it
// brings open descriptors of their own as they load, which a program
// without a radio must not pay for.
struct HamlibApi {
  bool loaded = false;
  // decltype takes only the type from Hamlib's header and never evaluates the name, so these
  // fields create no link-time need for the library.
  decltype(&rig_init) init = nullptr;
  decltype(&rig_cleanup) cleanup = nullptr;
  decltype(&rig_open) open = nullptr;
  decltype(&rig_close) close = nullptr;
  decltype(&rig_token_lookup) token_lookup = nullptr;
  decltype(&rig_set_conf) set_conf = nullptr;
  decltype(&rig_get_freq) get_freq = nullptr;
  decltype(&rig_set_freq) set_freq = nullptr;
  decltype(&rig_get_mode) get_mode = nullptr;
  decltype(&rig_strrmode) strrmode = nullptr;
  decltype(&rigerror) error = nullptr;
  decltype(&rig_set_debug) set_debug = nullptr;
  decltype(&rig_set_debug_callback) set_debug_callback = nullptr;
  decltype(&rig_set_cache_timeout_ms) set_cache_timeout_ms = nullptr;
  decltype(&rig_load_all_backends) load_all_backends = nullptr;
  decltype(&rig_list_foreach) list_foreach = nullptr;
};
HamlibApi Hamlib;
std::once_flag load_once;
// Written only inside LoadHamlib, which runs under call_once, and read after that call has
// returned, so it needs no lock of its own.
char load_error[200] = "";

// F is deduced from the table field, so each pointer gets the exact type of the header's
// declaration. A missing name leaves its reason in load_error.
template <typename F>
bool Symbol(void* lib, const char* name, F* out) {
  *out = reinterpret_cast<F>(dlsym(lib, name));
  if (*out == nullptr)
    std::snprintf(load_error, sizeof load_error, "Hamlib: brak %s", name);
  return *out != nullptr;
}

// Hamlib prints to stderr unless told otherwise, which would land on the
// logger's screen.
int SwallowMessage(enum rig_debug_level_e, rig_ptr_t, const char*, va_list) {
  return 0;
}

void LoadHamlib() {
  // RTLD_NOW makes unresolved symbols fail here, where the error can be reported, and not in the
  // middle of a later call. RTLD_LOCAL keeps Hamlib's symbols from resolving those of libraries
  // loaded afterwards.
  void* lib = dlopen("libhamlib.so.4", RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr)
    lib = dlopen("libhamlib.so", RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    std::snprintf(load_error, sizeof load_error,
                  "biblioteka Hamlib niedostepna (libhamlib4): %s", dlerror());
    return;
  }
  HamlibApi& h = Hamlib;
  // The chain stops at the first missing name, so load_error tells that one. The fields after it
  // stay null, which is why callers go by loaded and not by a single pointer.
  bool all = Symbol(lib, "rig_init", &h.init) &&
             Symbol(lib, "rig_cleanup", &h.cleanup) &&
             Symbol(lib, "rig_open", &h.open) &&
             Symbol(lib, "rig_close", &h.close) &&
             Symbol(lib, "rig_token_lookup", &h.token_lookup) &&
             Symbol(lib, "rig_set_conf", &h.set_conf) &&
             Symbol(lib, "rig_get_freq", &h.get_freq) &&
             Symbol(lib, "rig_set_freq", &h.set_freq) &&
             Symbol(lib, "rig_get_mode", &h.get_mode) &&
             Symbol(lib, "rig_strrmode", &h.strrmode) &&
             Symbol(lib, "rigerror", &h.error) &&
             Symbol(lib, "rig_set_debug", &h.set_debug) &&
             Symbol(lib, "rig_set_debug_callback", &h.set_debug_callback) &&
             Symbol(lib, "rig_set_cache_timeout_ms", &h.set_cache_timeout_ms) &&
             Symbol(lib, "rig_load_all_backends", &h.load_all_backends) &&
             Symbol(lib, "rig_list_foreach", &h.list_foreach);
  if (!all)
    return;
  // Silenced before loaded is set, so no rig is created while Hamlib could still print.
  h.set_debug(RIG_DEBUG_NONE);
  h.set_debug_callback(SwallowMessage, nullptr);
  h.loaded = true;
}

// Loads Hamlib once; false with the reason in *err when it cannot be.
bool HamlibReady(std::string* err) {
  // A failed load is not tried again: later calls return false with the same stored reason.
  // Threads that arrive during the first load wait for it to end.
  std::call_once(load_once, LoadHamlib);
  if (!Hamlib.loaded && err != nullptr)
    *err = load_error;
  return Hamlib.loaded;
}

// Calls through the table, so it may be used only once HamlibReady has returned true.
std::string HamlibError(const char* what, int rc) {
  const char* text = Hamlib.error(rc);
  std::string s = std::string(what) + ": " + (text ? text : "?");
  // rigerror's text ends with a line end and may carry more lines.
  size_t end = s.find_first_of("\r\n");
  if (end != std::string::npos)
    s.resize(end);
  return s;
}

int SetConf(RIG* rig, const std::string& key, const std::string& value,
            std::string* err) {
  // The lookup answers RIG_CONF_END for a name this model does not know, so a misspelt setting is
  // refused by name before anything is set.
  token_t token = Hamlib.token_lookup(rig, key.c_str());
  if (token == RIG_CONF_END) {
    *err = "nieznane ustawienie Hamlib " + key;
    return kRigFailed;
  }
  int rc = Hamlib.set_conf(rig, token, value.c_str());
  if (rc != RIG_OK) {
    *err = HamlibError((key + "=" + value).c_str(), rc);
    return kRigFailed;
  }
  return kRigOk;
}

// Called by rig_list_foreach for each model; data is the string HamlibModelList is building. The
// widths match its heading: model 1 gives five spaces, "1", two spaces, then the maker padded to
// 22.
int AddModel(const rig_caps* caps, rig_ptr_t data) {
  auto* list = static_cast<std::string*>(data);
  char line[160];
  std::snprintf(line, sizeof line, "%6u  %-22s %s\n",
                static_cast<unsigned>(caps->rig_model),
                caps->mfg_name ? caps->mfg_name : "",
                caps->model_name ? caps->model_name : "");
  *list += line;
  return 1;  // go on
}

}  // namespace

HamlibRig::HamlibRig() = default;

HamlibRig::~HamlibRig() {
  Close();
}

int HamlibRig::Open(const RigConfig& config, std::string* err) {
  // Opening again first releases the handle held before, which the assignment to rig_ would
  // otherwise leak.
  Close();
  if (!HamlibReady(err))
    return kRigFailed;
  rig_ = Hamlib.init(static_cast<rig_model_t>(config.model));
  if (rig_ == nullptr) {
    *err = "Hamlib nie zna modelu " + std::to_string(config.model);
    return kRigFailed;
  }
  // A radio that does not answer fails within about half a second, so a
  // lost radio is noticed at once and retried later.
  std::vector<std::pair<std::string, std::string>> conf = {{"timeout", "500"},
                                                           {"retry", "0"}};
  // An empty port or a speed of 0 is not passed on, which leaves Hamlib's own default for the
  // model.
  if (!config.port.empty())
    conf.push_back({"rig_pathname", config.port});
  if (config.speed > 0)
    conf.push_back({"serial_speed", std::to_string(config.speed)});
  // The caller's settings go last and are applied in order, so a "timeout" given there replaces
  // the 500 above.
  conf.insert(conf.end(), config.conf.begin(), config.conf.end());
  for (const auto& [key, value] : conf) {
    // Settings are applied between rig_init and rig_open because they decide how the port is
    // opened. The first refusal releases the handle, so rig_ is null again after a failed Open.
    if (SetConf(rig_, key, value, err) != kRigOk) {
      Close();
      return kRigFailed;
    }
  }
  int rc = Hamlib.open(rig_);
  if (rc != RIG_OK) {
    *err = HamlibError("rig_open", rc);
    Close();
    return kRigFailed;
  }
  // Every read asks the radio, so the band follows a turn of the dial.
  Hamlib.set_cache_timeout_ms(rig_, HAMLIB_CACHE_ALL, 0);
  return kRigOk;
}

void HamlibRig::Close() {
  if (rig_ == nullptr)
    return;
  Hamlib.close(rig_);  // harmless on a handle that never opened
  Hamlib.cleanup(rig_);
  // Makes a second Close do nothing, such as the destructor's after an explicit one.
  rig_ = nullptr;
}

// *out is written only after both queries succeed, so a failure leaves the caller's reading as it
// was. The handle stays open; closing it is up to the caller.
int HamlibRig::Read(RigReading* out, std::string* err) {
  if (rig_ == nullptr) {
    *err = "radio zamkniete";
    return kRigFailed;
  }
  freq_t freq = 0;
  int rc = Hamlib.get_freq(rig_, RIG_VFO_CURR, &freq);
  if (rc != RIG_OK) {
    *err = HamlibError("rig_get_freq", rc);
    return kRigFailed;
  }
  rmode_t mode = RIG_MODE_NONE;
  pbwidth_t width = 0;
  rc = Hamlib.get_mode(rig_, RIG_VFO_CURR, &mode, &width);
  if (rc != RIG_OK) {
    *err = HamlibError("rig_get_mode", rc);
    return kRigFailed;
  }
  // freq_t is floating point and the cast drops the fraction, so adding 0.5 rounds to the nearest
  // hertz: 14025000.6 gives 14025001.
  out->hz = static_cast<int64_t>(freq + 0.5);
  const char* name = Hamlib.strrmode(mode);
  out->mode = name ? name : "";
  return kRigOk;
}

int HamlibRig::SetFrequency(int64_t hz, std::string* err) {
  if (rig_ == nullptr) {
    *err = "radio zamkniete";
    return kRigFailed;
  }
  int rc = Hamlib.set_freq(rig_, RIG_VFO_CURR, static_cast<freq_t>(hz));
  if (rc != RIG_OK) {
    *err = HamlibError("rig_set_freq", rc);
    return kRigFailed;
  }
  return kRigOk;
}

// With no Hamlib the returned text is the reason itself, so a caller can print the result either
// way.
std::string HamlibModelList() {
  std::string err;
  if (!HamlibReady(&err))
    return err + "\n";
  // Models are registered by their backends, so without this step the walk below would miss those
  // not yet loaded.
  Hamlib.load_all_backends();
  std::string list = " Model  Producent              Radio\n";
  Hamlib.list_foreach(AddModel, &list);
  return list;
}
