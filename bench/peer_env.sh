# What bench/startup.sh and bench/latency.sh share, sourced by both: mtPaint
# (the leanest comparable editor) installed from Debian when missing, a
# private Japanese locale so that it shows its Japanese menu as the editor
# does, and one Xvfb without a window manager, ended on exit.
#
# Needs $work, a scratch folder of the caller's, and takes PEER_SCREEN, the
# screen's size as Xvfb spells it (1024x768 unless set). Sets DISPLAY, HOME
# and GSETTINGS_BACKEND for both programs, and PEER_ENV: the environment
# mtPaint is started with.

peer_install() {
  local missing=()
  command -v mtpaint >/dev/null || missing+=(mtpaint)
  [[ -d /usr/share/i18n/locales && -f /usr/share/i18n/locales/ja_JP ]] || missing+=(locales)
  [[ ${#missing[@]} -eq 0 ]] && return 0
  local sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
}

# The locale is compiled into the scratch folder and found through LOCPATH,
# so the system's own locales stay as they are.
peer_locale() {
  mkdir -p "$work/locale"
  localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" >/dev/null 2>&1 ||
    [[ -d $work/locale/ja_JP.UTF-8 ]] || { echo "localedef could not make ja_JP.UTF-8" >&2; exit 1; }
  PEER_ENV=(env -u LC_ALL -u LANGUAGE LOCPATH="$work/locale" LANG=ja_JP.UTF-8)
}

xvfb_pid=
peer_cleanup() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}

# A display of its own. Xvfb picks a free number itself and writes it to
# descriptor 3 once it accepts connections, so neither a number taken by
# another server nor a server still starting can be mistaken for ours.
peer_xvfb() {
  local n=
  Xvfb -displayfd 3 -screen 0 "${PEER_SCREEN:-1024x768}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 300); do
    n=$(head -n 1 "$work/display" 2>/dev/null || true)
    [[ -n $n ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z $n ]] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
    xvfb_pid=
    echo "Xvfb did not start" >&2
    exit 1
  fi
  export DISPLAY=:$n
  # Every program starts from the same empty home and without a session bus.
  export HOME=$work/home GSETTINGS_BACKEND=memory
  export XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
  export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$work/run" "$work/runtime"
  chmod 700 "$work/runtime"
  unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY
}

peer_setup() {
  peer_install
  peer_locale
  trap peer_cleanup EXIT
  peer_xvfb
}

median() {  # column file
  sort -n -k"$1" "$2" | awk -v c="$1" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
