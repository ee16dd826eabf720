#include "platform/rig_hamlib.h"

#include <hamlib/rig.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

// Hamlib prints to stderr unless told otherwise, which would land on the
// logger's screen.
int SwallowMessage(enum rig_debug_level_e, rig_ptr_t, const char*, va_list) {
  return 0;
}

std::once_flag quiet_once;

void QuietHamlib() {
  std::call_once(quiet_once, [] {
    rig_set_debug(RIG_DEBUG_NONE);
    rig_set_debug_callback(SwallowMessage, nullptr);
  });
}

std::string HamlibError(const char* what, int rc) {
  const char* text = rigerror(rc);
  std::string s = std::string(what) + ": " + (text ? text : "?");
  // rigerror's text ends with a line end and may carry more lines.
  size_t end = s.find_first_of("\r\n");
  if (end != std::string::npos)
    s.resize(end);
  return s;
}

int SetConf(RIG* rig, const std::string& key, const std::string& value,
            std::string* err) {
  token_t token = rig_token_lookup(rig, key.c_str());
  if (token == RIG_CONF_END) {
    *err = "nieznane ustawienie Hamlib " + key;
    return kRigFailed;
  }
  int rc = rig_set_conf(rig, token, value.c_str());
  if (rc != RIG_OK) {
    *err = HamlibError((key + "=" + value).c_str(), rc);
    return kRigFailed;
  }
  return kRigOk;
}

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

HamlibRig::HamlibRig() {
  QuietHamlib();
}

HamlibRig::~HamlibRig() {
  Close();
}

int HamlibRig::Open(const RigConfig& config, std::string* err) {
  Close();
  rig_ = rig_init(static_cast<rig_model_t>(config.model));
  if (rig_ == nullptr) {
    *err = "Hamlib nie zna modelu " + std::to_string(config.model);
    return kRigFailed;
  }
  // A radio that does not answer fails within about half a second, so a
  // lost radio is noticed at once and retried later.
  std::vector<std::pair<std::string, std::string>> conf = {{"timeout", "500"},
                                                           {"retry", "0"}};
  if (!config.port.empty())
    conf.push_back({"rig_pathname", config.port});
  if (config.speed > 0)
    conf.push_back({"serial_speed", std::to_string(config.speed)});
  conf.insert(conf.end(), config.conf.begin(), config.conf.end());
  for (const auto& [key, value] : conf) {
    if (SetConf(rig_, key, value, err) != kRigOk) {
      Close();
      return kRigFailed;
    }
  }
  int rc = rig_open(rig_);
  if (rc != RIG_OK) {
    *err = HamlibError("rig_open", rc);
    Close();
    return kRigFailed;
  }
  // Every read asks the radio, so the band follows a turn of the dial.
  rig_set_cache_timeout_ms(rig_, HAMLIB_CACHE_ALL, 0);
  return kRigOk;
}

void HamlibRig::Close() {
  if (rig_ == nullptr)
    return;
  rig_close(rig_);  // harmless on a handle that never opened
  rig_cleanup(rig_);
  rig_ = nullptr;
}

int HamlibRig::Read(RigReading* out, std::string* err) {
  if (rig_ == nullptr) {
    *err = "radio zamkniete";
    return kRigFailed;
  }
  freq_t freq = 0;
  int rc = rig_get_freq(rig_, RIG_VFO_CURR, &freq);
  if (rc != RIG_OK) {
    *err = HamlibError("rig_get_freq", rc);
    return kRigFailed;
  }
  rmode_t mode = RIG_MODE_NONE;
  pbwidth_t width = 0;
  rc = rig_get_mode(rig_, RIG_VFO_CURR, &mode, &width);
  if (rc != RIG_OK) {
    *err = HamlibError("rig_get_mode", rc);
    return kRigFailed;
  }
  out->hz = static_cast<int64_t>(freq + 0.5);
  const char* name = rig_strrmode(mode);
  out->mode = name ? name : "";
  return kRigOk;
}

int HamlibRig::SetFrequency(int64_t hz, std::string* err) {
  if (rig_ == nullptr) {
    *err = "radio zamkniete";
    return kRigFailed;
  }
  int rc = rig_set_freq(rig_, RIG_VFO_CURR, static_cast<freq_t>(hz));
  if (rc != RIG_OK) {
    *err = HamlibError("rig_set_freq", rc);
    return kRigFailed;
  }
  return kRigOk;
}

std::string HamlibModelList() {
  QuietHamlib();
  rig_load_all_backends();
  std::string list = " Model  Producent              Radio\n";
  rig_list_foreach(AddModel, &list);
  return list;
}
