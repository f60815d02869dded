#!/usr/bin/env python3
"""End to end sync: three Syncthing instances on 127.0.0.1 carry one shared folder between three
real scrubline processes, each on its own Xvfb display with openbox and driven only by xdotool
(key presses and mouse clicks, as a person would). Records are also written into a stopped
app's store with write_box.py, which is how offline edits are made.

The scenario: the first device creates the group, the other two ask to join at the same moment
(two writers of the manifest at once), the admin approves both on its Manage Devices screen; every
device adds clients through its window and presses Sync Now while the harness times how long the
record takes to reach the other two stores; two devices edit the same client within a second and
sync at once; (--full) a device chooses its folder before Syncthing has brought the manifest
(a group of its own that meets the first one), a device's window is closed while its Syncthing
delivers, a device goes offline with its Syncthing, edits while away and comes back, and the
writes are repeated with a 1,000-client business in every store. At the end a device deletes a
client (which must leave every store for good), and the admin removes a device while a copy of
the manifest from before the removal lies beside it (the device must stay out). Once the folder has settled, every store must hold the
newest version of every record, the manifest every approved device, and no conflict copy may be left.

Usage: sync_e2e.py --app path/to/scrubline [--short|--full] [--gen path/to/scrubline-gen]
                   [--keep] [--report FILE]
"""
import argparse
import collections
import datetime
import json
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request
import xml.etree.ElementTree as ET
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
from read_box import read_values  # noqa: E402
from write_box import append  # noqa: E402

FOLDER_ID = "scrubline"
COLLECTIONS = ["clients", "properties", "jobs", "invoices", "cleaners", "service_catalog", "notes"]

# Tab presses from a freshly opened Settings page (Ctrl+1, then Ctrl+9) to its controls, in
# reading order: navigation rail (9), theme chips (13), variant (3), scale, font, business
# details, one row per service and Add Service, the DATA card (8), then DATA SHARING: device
# name, sync directory, and once a folder is set the switch, Sync Now, the sync log and Manage
# Devices. Counted through the accessibility bus (the focused control after each Tab); the
# services' rows are counted from the device's catalog. Every action below is checked by its
# effect on disk, so a changed layout fails loudly instead of pressing the wrong thing.
TABS_BEFORE_SERVICES = 28
# Add Service, the DATA card's eight, the device name, the directory itself.
TABS_SERVICES_TO_SYNC_DIRECTORY = 11
TABS_SYNC_DIRECTORY = 0
TABS_ENABLE_SYNC = 1
TABS_SYNC_NOW = 2
TABS_MANAGE_DEVICES = 4
# On Manage Devices: back, refresh, one menu button per other approved device, then the first
# pending row's approve button.
TABS_FIRST_APPROVE = 3

# The folder dialog is centred in the 1200x800 window; its first folder row and its OPEN button
# sit here relative to the window's centre (from a screenshot).
FIRST_FOLDER_FROM_CENTRE = (-2, -73)
OPEN_BUTTON_FROM_CENTRE = (246, 154)

T0 = time.monotonic()


def log(*parts):
    print("[%6.1f] %s" % (time.monotonic() - T0, " ".join(str(p) for p in parts)), flush=True)



def end_process(proc):
    """Asks a process to end, and kills it after 10 s."""
    if proc and proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()

class Failure(Exception):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(what, check, timeout, interval=0.1):
    end = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def local_stamp(when=None):
    # The app's local stamp form: microseconds, no zone.
    return (when or datetime.datetime.now()).isoformat(timespec="microseconds")


def stamp_of(record):
    text = record.get("updatedAt") or record.get("createdAt")
    try:
        t = datetime.datetime.fromisoformat(text.replace("Z", "+00:00"))
    except (AttributeError, ValueError):
        return None
    if t.tzinfo is not None:
        t = t.astimezone().replace(tzinfo=None)
    return t


def is_conflict_copy(name):
    # Hidden names are temporaries: Syncthing's own ".syncthing.*.tmp" downloads (one whose source
    # vanished mid-pull stays for a day, then Syncthing removes it) and the app's ".*.tmp".
    return "conflict" in name.lower() and not name.startswith(".")


def read_store(docs, collection):
    path = docs / (collection + ".box")
    if not path.exists():
        return {}
    return {k: json.loads(v) for k, v in read_values(path).items()}


class Syncthing:
    """One Syncthing instance with its own home, GUI/REST port and listen port on 127.0.0.1."""

    def __init__(self, work, name):
        self.name = name
        self.home = work / ("st-" + name)
        self.gui_port = free_port()
        self.listen_port = free_port()
        self.proc = None
        self.log_file = None

    def generate(self):
        subprocess.run(["syncthing", "generate", "--home", str(self.home), "--no-default-folder",
                        "--skip-port-probing"], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        path = self.home / "config.xml"
        tree = ET.parse(path)
        root = tree.getroot()
        self.device_id = root.find("device").get("id")
        gui = root.find("gui")
        gui.find("address").text = "127.0.0.1:%d" % self.gui_port
        self.api_key = gui.find("apikey").text
        options = root.find("options")
        for old in options.findall("listenAddress"):
            options.remove(old)
        listen = ET.SubElement(options, "listenAddress")
        listen.text = "tcp://127.0.0.1:%d" % self.listen_port
        # Nothing leaves the machine: no discovery, relays, NAT, reporting or upgrades.
        for key, value in {"globalAnnounceEnabled": "false", "localAnnounceEnabled": "false",
                           "relaysEnabled": "false", "natEnabled": "false", "urAccepted": "-1",
                           "autoUpgradeIntervalH": "0", "startBrowser": "false",
                           "crashReportingEnabled": "false", "announceLANAddresses": "false",
                           "reconnectionIntervalS": "1", "setLowPriority": "false"}.items():
            options.find(key).text = value
        tree.write(path)

    def start(self):
        env = dict(os.environ, STNODEFAULTFOLDER="1", STNOUPGRADE="1", STNORESTART="1")
        self.log_file = open(self.home / "syncthing.log", "ab")
        self.proc = subprocess.Popen(
            ["syncthing", "serve", "--home", str(self.home), "--no-browser", "--no-restart",
             "--no-upgrade", "--logflags=3"],
            env=env, stdout=self.log_file, stderr=subprocess.STDOUT, start_new_session=True)
        wait_for("Syncthing %s's REST API" % self.name, self.ping, 30, 0.2)

    def stop(self):
        end_process(self.proc)
        self.proc = None

    def ping(self):
        try:
            return self.api("GET", "/rest/system/ping").get("ping") == "pong"
        except (OSError, urllib.error.URLError):
            return False

    def api(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        req = urllib.request.Request("http://127.0.0.1:%d%s" % (self.gui_port, path), data=data,
                                     method=method, headers={"X-API-Key": self.api_key,
                                                             "Content-Type": "application/json"})
        with urllib.request.urlopen(req, timeout=10) as resp:
            text = resp.read()
        return json.loads(text) if text.strip() else {}

    def configure(self, peers, folder):
        for peer in peers:
            self.api("POST", "/rest/config/devices", {
                "deviceID": peer.device_id, "name": peer.name,
                "addresses": ["tcp://127.0.0.1:%d" % peer.listen_port]})
        self.api("POST", "/rest/config/folders", {
            "id": FOLDER_ID, "label": "Scrubline", "path": str(folder), "type": "sendreceive",
            "devices": [{"deviceID": d.device_id} for d in [self] + peers],
            "fsWatcherEnabled": True, "fsWatcherDelayS": 1, "rescanIntervalS": 10})
        # The app's temporary names (".name.xxxx.tmp") are renamed into place; no need to send them.
        self.api("POST", "/rest/db/ignores?folder=" + FOLDER_ID, {"ignore": ["(?d).*.tmp"]})
        self.peers = peers

    def connected(self):
        conns = self.api("GET", "/rest/system/connections")["connections"]
        return all(conns.get(p.device_id, {}).get("connected") for p in self.peers)

    def in_sync(self):
        """Idle, nothing to pull, and every peer has everything (from this side's view)."""
        status = self.api("GET", "/rest/db/status?folder=" + FOLDER_ID)
        if status.get("state") != "idle" or status.get("needTotalItems", 1) != 0:
            return False
        for p in self.peers:
            comp = self.api("GET", "/rest/db/completion?folder=%s&device=%s" % (FOLDER_ID, p.device_id))
            if comp.get("completion") != 100 or comp.get("needItems", 1) or comp.get("needDeletes", 1):
                return False
        return True


class Display:
    """Xvfb with openbox on a free display number."""

    def __init__(self, work, name):
        self.work = work
        self.name = name
        self.procs = []

    def start(self):
        n = 90
        while Path("/tmp/.X11-unix/X%d" % n).exists() or Path("/tmp/.X%d-lock" % n).exists():
            n += 1
        self.display = ":%d" % n
        out = open(self.work / ("xvfb-%s.log" % self.name), "ab")
        self.procs.append(subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1366x900x24",
                                            "-nolisten", "tcp"], stdout=out, stderr=out,
                                           start_new_session=True))
        env = dict(os.environ, DISPLAY=self.display)
        wait_for("display " + self.display, lambda: subprocess.run(
            ["xdotool", "getmouselocation"], env=env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL).returncode == 0, 10)
        self.procs.append(subprocess.Popen(["openbox"], env=env, stdout=out, stderr=out,
                                           start_new_session=True))
        time.sleep(0.5)

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        self.procs = []


class App:
    """One scrubline process with its own HOME (store in Documents) and its own copy of the folder."""

    def __init__(self, harness, name, label):
        self.h = harness
        self.name = name
        self.label = label
        base = harness.work / name
        self.home = base / "home"
        self.docs = self.home / "Documents"
        self.share = base / "share"  # holds nothing but the synced folder, for the folder dialog
        self.folder = self.share / "Sync"
        self.device_id = "e2e-" + name
        self.proc = None
        self.display = Display(harness.work, name)
        self.starts = 0
        for d in (self.docs, self.folder, base / "run"):
            d.mkdir(parents=True, exist_ok=True)
        os.chmod(base / "run", 0o700)
        # Identity and name as a user would have given them; the folder is chosen in the window.
        append(self.docs / "settings.box", [("sync_device_id", self.device_id),
                                            ("sync_device_name", label)])

    @property
    def export_file(self):
        return self.folder / ("scrubline_%s.json" % self.device_id)

    def env(self):
        return dict(os.environ, DISPLAY=self.display.display, HOME=str(self.home),
                    XDG_CONFIG_HOME=str(self.home / ".config"),
                    XDG_RUNTIME_DIR=str(self.home.parent / "run"), QT_QPA_PLATFORM="xcb")

    def start(self):
        self.starts += 1
        out = open(self.h.work / ("app-%s.log" % self.name), "ab")
        self.proc = subprocess.Popen([str(self.h.app)], env=self.env(), stdout=out, stderr=out,
                                     start_new_session=True)
        # Polled: "search --sync" dies on an X error when a window goes away while it looks.
        def window():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Scrubline$"],
                                   env=self.env(), capture_output=True, text=True)
            return found.stdout.split()[0] if found.stdout.split() else None
        try:
            self.win = wait_for("the window", window, 30, 0.2)
        except Failure:
            raise Failure("%s: the window did not appear" % self.name)
        self.xdo("windowactivate", "--sync", self.win, check=False)
        time.sleep(2)  # first frames

    def stop(self):
        end_process(self.proc)
        self.proc = None

    # ---- driving the window ----
    def xdo(self, *args, check=True):
        subprocess.run(["xdotool", *args], env=self.env(), check=check, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def key(self, *keys):
        self.xdo("key", "--clearmodifiers", "--delay", "40", *keys)

    def tab(self, n):
        self.xdo("key", "--delay", "15", *(["Tab"] * n))

    def type(self, text):
        self.xdo("type", "--delay", "25", text)

    def geometry(self):
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.win], env=self.env(),
                             capture_output=True, text=True, check=True).stdout
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def click(self, x, y):
        self.xdo("mousemove", "--window", self.win, str(x), str(y), "click", "1")

    def screenshot(self, tag):
        path = self.h.work / ("shot-%s-%s.png" % (self.name, tag))
        subprocess.run(["import", "-window", "root", str(path)], env=self.env(), check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    def open_settings(self):
        # Through another section, so the page opens afresh with the focus at its start.
        self.key("ctrl+1")
        time.sleep(0.4)
        self.key("ctrl+9")
        time.sleep(0.9)

    def checked(self, what, check, timeout):
        try:
            return wait_for("%s on %s" % (what, self.name), check, timeout)
        except Failure:
            shot = self.screenshot(what.replace(" ", "_"))
            raise Failure("%s: %s did not happen (screenshot %s)" % (self.name, what, shot))

    def tabs_to(self, control):
        """Tab presses from a fresh Settings page to a DATA SHARING control."""
        try:
            services = len(read_values(self.docs / "service_catalog.box"))
        except OSError:
            services = 0
        return TABS_BEFORE_SERVICES + services + TABS_SERVICES_TO_SYNC_DIRECTORY + control

    def setting(self, key):
        return read_values(self.docs / "settings.box").get(key)

    def choose_folder(self):
        """Settings -> Sync Directory -> the folder dialog: type the parent's path, take the one
        folder in it with OPEN; then switch Enable Sync on."""
        self.open_settings()
        self.tab(self.tabs_to(TABS_SYNC_DIRECTORY))
        self.key("space")
        time.sleep(1.2)
        self.key("ctrl+l")
        time.sleep(0.3)
        self.type(str(self.share))
        self.key("Return")
        time.sleep(0.8)
        w, h = self.geometry()
        # The row is selected already when the listing shows it, but OPEN only wakes up once the
        # row is chosen again; a click on it does that.
        self.click(w // 2 + FIRST_FOLDER_FROM_CENTRE[0], h // 2 + FIRST_FOLDER_FROM_CENTRE[1])
        time.sleep(0.4)
        self.click(w // 2 + OPEN_BUTTON_FROM_CENTRE[0], h // 2 + OPEN_BUTTON_FROM_CENTRE[1])
        self.checked("folder chosen", lambda: self.setting("sync_directory") == str(self.folder), 8)
        self.checked("registered in the manifest", lambda: self.device_id in json.dumps(
            self.manifest() or {}), 8)
        self.open_settings()
        self.tab(self.tabs_to(TABS_ENABLE_SYNC))
        self.key("space")
        self.checked("sync enabled", lambda: self.setting("sync_enabled") == "true", 8)

    def manifest(self):
        try:
            return json.loads((self.folder / "sync-manifest.json").read_text())
        except (OSError, ValueError):
            return None

    def export_stamp(self):
        try:
            return self.export_file.stat().st_mtime_ns
        except OSError:
            return None

    def sync_now(self, expect_export=True, timeout=30):
        """Presses Sync Now; returns the monotonic time of the press."""
        before = self.export_stamp()
        self.open_settings()
        self.tab(self.tabs_to(TABS_SYNC_NOW))
        pressed = time.monotonic()
        self.key("space")
        if expect_export:
            self.checked("Sync Now export", lambda: self.export_stamp() not in (None, before), timeout)
        return pressed

    def approve_first_pending(self):
        """Settings -> Manage Devices -> the first pending device's approve button."""
        self.open_settings()
        self.tab(self.tabs_to(TABS_MANAGE_DEVICES))
        self.key("space")
        time.sleep(1.5)  # the page reads the manifest (merging any conflict copy) when it opens
        manifest = self.manifest() or {}
        pending = set(manifest.get("pendingDevices", {}))
        if not pending:
            raise Failure("%s: nothing pending to approve (%s)" % (self.name, manifest))
        approved_before = set(manifest.get("devices", {}))
        self.tab(TABS_FIRST_APPROVE + len(approved_before) - 1)
        self.key("space")
        new = self.checked("approval", lambda: set((self.manifest() or {}).get("devices", {})) -
                           approved_before, 8)
        if not new <= pending:
            raise Failure("%s: %s became members, but only %s were pending" % (self.name, new, pending))
        return new

    def remove_device(self, device_id):
        """Settings -> Manage Devices -> the device's menu -> Remove Device -> Remove."""
        self.open_settings()
        self.tab(self.tabs_to(TABS_MANAGE_DEVICES))
        self.key("space")
        time.sleep(1.5)
        devices = list((self.manifest() or {}).get("devices", {}))
        others = [d for d in devices if d != self.device_id]
        if device_id not in others:
            raise Failure("%s: %s is not another member (%s)" % (self.name, device_id, devices))
        self.tab(TABS_FIRST_APPROVE + others.index(device_id))
        self.key("space")  # the row's menu
        time.sleep(0.8)
        self.key("Down")  # "Promote to Admin"
        self.key("Down")  # "Remove Device"
        self.key("Return")
        time.sleep(0.8)  # the question opens on Cancel, the safe answer
        self.key("Tab")
        self.key("Return")
        return self.checked("removal of " + device_id,
                            lambda: device_id not in (self.manifest() or {}).get("devices", {}), 8)

    def add_client(self, first, last, email, phone):
        """Clients (Ctrl+3) -> the add button -> the dialog, as add_client.sh does."""
        self.key("ctrl+3")
        time.sleep(1.0)
        w, h = self.geometry()
        self.click(w - 16 - 28, h - 16 - 28)
        time.sleep(1.5)  # the dialog opens with First Name focused
        for i, text in enumerate((first, last, email, phone)):
            if i:
                self.key("Tab")
            self.type(text)
        self.key("Return")
        return self.checked("client %s saved" % email, lambda: self.client_by_email(email), 10)

    def client_by_email(self, email):
        for record in read_store(self.docs, "clients").values():
            if record.get("email") == email:
                return record
        return None


class Harness:
    def __init__(self, args):
        self.args = args
        self.app = Path(args.app).resolve()
        self.work = Path(tempfile.mkdtemp(prefix="sync-e2e-"))
        self.writes = []  # (collection, id, stamp, record, who) of every write the harness made
        self.latency = collections.defaultdict(list)  # scale -> seconds from Sync Now to arrival
        self.deleted = {}  # (collection, id) -> when it was deleted
        self.removed = set()  # device ids an admin removed
        self.approved = set()
        self.conflicts_seen = set()
        self.members_seen = {}  # folder owner -> members its manifest has shown
        self.drops = []  # members that vanished from a copy of the manifest and came back
        self.open_drops = {}  # (folder owner, device) -> since when it is missing
        self.stop_monitor = threading.Event()
        self.sts = []
        self.apps = []
        self.results = {}

    # ---- setup ----
    def setup(self):
        log("work folder", self.work)
        labels = {"a": "Front Desk", "b": "Back Office", "c": "Laptop"}
        self.apps = [App(self, n, labels[n]) for n in ("a", "b", "c")]
        self.sts = [Syncthing(self.work, n) for n in ("a", "b", "c")]
        for st in self.sts:
            st.generate()
        parallel([st.start for st in self.sts])
        for st, app in zip(self.sts, self.apps):
            st.configure([p for p in self.sts if p is not st], app.folder)
        wait_for("the Syncthing instances to connect", lambda: all(st.connected() for st in self.sts), 60, 0.3)
        log("syncthing: 3 instances connected")
        for app in self.apps:
            app.display.start()
        parallel([app.start for app in self.apps])
        log("apps: 3 windows up")
        self.monitor_thread = threading.Thread(target=self.monitor, daemon=True)
        self.monitor_thread.start()

    def teardown(self):
        self.stop_monitor.set()
        for app in self.apps:
            app.stop()
            app.display.stop()
        for st in self.sts:
            st.stop()
        if self.args.keep:
            log("kept", self.work)
        else:
            shutil.rmtree(self.work, ignore_errors=True)

    # ---- watching the folders ----
    def monitor(self):
        while not self.stop_monitor.is_set():
            for app in self.apps:
                try:
                    names = os.listdir(app.folder)
                except OSError:
                    continue
                for n in names:
                    if is_conflict_copy(n):
                        self.conflicts_seen.add(n)
                m = app.manifest()
                if m is None:
                    continue
                # A member this copy of the folder has already shown, gone from it again: one
                # episode from the first look without it to the first look with it back.
                members = set(m.get("devices", {}))
                seen = self.members_seen.setdefault(app.name, set())
                now = round(time.monotonic() - T0, 1)
                for dev in seen - members:
                    self.open_drops.setdefault((app.name, dev), now)
                for (folder, dev), since in list(self.open_drops.items()):
                    if folder == app.name and dev in members:
                        self.drops.append({"folder": folder, "device": dev, "from_s": since, "to_s": now})
                        del self.open_drops[(folder, dev)]
                seen |= members
            time.sleep(0.2)

    def folder_signature(self):
        sig = []
        for app in self.apps:
            for d in (app.folder, app.docs):
                try:
                    for e in os.scandir(d):
                        if e.name.startswith(".") and e.name != ".stfolder":
                            continue
                        st = e.stat()
                        sig.append((app.name, e.name, st.st_size, st.st_mtime_ns))
                except OSError:
                    pass
        return sorted(sig)

    def settle(self, quiet=3.5, timeout=180):
        """Until every Syncthing is idle with its peers complete and no file in any folder or
        store has changed for `quiet` seconds (longer than the app's 2 s merge delay)."""
        start = time.monotonic()
        last, since = None, time.monotonic()
        while True:
            running = [st for st in self.sts if st.proc]
            ok = True
            try:
                ok = all(st.in_sync() for st in running)
            except (OSError, urllib.error.URLError):
                ok = False
            sig = self.folder_signature()
            now = time.monotonic()
            if not ok or sig != last:
                since = now
            last = sig
            if now - since >= quiet:
                return now - start
            if now - start > timeout:
                raise Failure("the folder did not settle within %d s" % timeout)
            time.sleep(0.3)

    # ---- records ----
    def record_write(self, collection, record, who):
        self.writes.append((collection, record["id"], stamp_of(record), record, who))

    def spread(self, writer, receivers, match, pressed, scale, timeout=90, inodes=None):
        """Waits until every receiver's store holds a record that `match` accepts; adds the time
        from the Sync Now press to each arrival to the latency figures. With `inodes` (the
        writer's export file in each receiver's folder before the press), also times Syncthing's
        delivery: the file is replaced by a rename, so a new inode means a new version."""
        pending = {r.name: r for r in receivers}
        arrived = {}
        undelivered = dict(inodes or {})
        end = time.monotonic() + timeout
        while pending:
            for name, before in list(undelivered.items()):
                r = next(x for x in receivers if x.name == name)
                try:
                    if (r.folder / writer.export_file.name).stat().st_ino != before:
                        self.latency[scale + " delivery"].append(time.monotonic() - pressed)
                        del undelivered[name]
                except OSError:
                    pass
            for name, r in list(pending.items()):
                try:
                    if match(read_store(r.docs, "clients")):
                        arrived[name] = time.monotonic() - pressed
                        del pending[name]
                except (OSError, ValueError):
                    pass
            if time.monotonic() > end:
                raise Failure("a write of %s did not reach %s within %d s" % (
                    writer.name, ", ".join(pending), timeout))
            time.sleep(0.05)
        self.latency[scale].extend(arrived.values())
        log("  %s -> %s" % (writer.name, ", ".join("%s %.2f s" % kv for kv in sorted(arrived.items()))))
        return arrived

    def add_and_sync(self, app, tag, scale, receivers):
        email = "%s.%s@e2e.example" % (tag, app.name)
        record = app.add_client("E2e", "%s %s" % (tag, app.name.upper()), email, "555-%04d" % (len(self.writes) % 10000))
        self.record_write("clients", record, app.name)

        def inode(r):
            try:
                return (r.folder / app.export_file.name).stat().st_ino
            except OSError:
                return None
        inodes = {r.name: inode(r) for r in receivers}
        pressed = app.sync_now()
        if receivers:
            self.spread(app, receivers, lambda store: any(c.get("email") == email for c in store.values()),
                        pressed, scale, inodes=inodes)
        return record

    def edit_offline(self, app, client_id, changes, when):
        """Appends a newer version of a client to a stopped app's store."""
        store = read_store(app.docs, "clients")
        record = dict(store[client_id])
        record.update(changes)
        record["updatedAt"] = local_stamp(when)
        append(app.docs / "clients.box", [(client_id, json.dumps(record, ensure_ascii=False,
                                                                  separators=(",", ":")))])
        self.record_write("clients", record, app.name + " (offline)")
        return record

    def delete_offline(self, app, coll, rid, when):
        """Deletes a record in a stopped app's store as the app does: its dated marker first,
        then the record's removal."""
        key = coll + "/" + rid
        stamp = local_stamp(when)
        marker = {"id": key, "collection": coll, "recordId": rid, "deletedAt": stamp, "updatedAt": stamp}
        append(app.docs / "deletions.box", [(key, json.dumps(marker, separators=(",", ":")))])
        append(app.docs / (coll + ".box"), [(rid, None)])
        self.deleted[(coll, rid)] = when

    # ---- the scenarios ----
    def form_group(self, split):
        """a creates the group; b and c ask to join at the same moment (two writers of the
        manifest at once) and a approves them on its Manage Devices screen. With split, c's
        Syncthing is down while c chooses the folder, as on a new computer whose folder has not
        arrived yet: c starts a group of its own, which meets a's once its Syncthing runs."""
        a, b, c = self.apps
        st_c = self.sts[2]
        if split:
            st_c.stop()
        a.choose_folder()
        log("group: %s created the manifest" % a.name)
        self.approved.add(a.device_id)
        joiners = [b] if split else [b, c]
        for x in joiners:
            wait_for("the manifest to reach " + x.name, lambda x=x: x.manifest(), 30)
        parallel([x.choose_folder for x in ([b, c] if split else joiners)])
        log("group: %s asked to join at once" % " and ".join(x.name for x in [b, c]))
        if split:
            log("group: c's own manifest: admins %s" % (c.manifest() or {}).get("adminDevices"))
            st_c.start()
        self.settle()
        for _ in joiners:
            new = a.approve_first_pending()
            log("group: %s approved %s in Manage Devices" % (a.name, ", ".join(sorted(new))))
            self.approved |= new
        self.settle()
        if split:
            # The two groups met: c's own group grants nothing, c waits in a's like a newcomer.
            new = a.approve_first_pending()
            log("group: the groups met; %s approved %s in Manage Devices" % (a.name, ", ".join(sorted(new))))
            self.approved |= new
            self.settle()
        m = a.manifest() or {}
        members = set(m.get("devices", {}))
        self.results["admitted_without_approval"] = sorted(members - self.approved)
        self.results["admins_after_joining"] = m.get("adminDevices")
        if split:
            log("group: members %s, admins %s; approved by a: %s" % (
                sorted(members), m.get("adminDevices"), sorted(self.approved)))
        # Later checks hold every member to the rules of an approved one.
        self.approved |= members
        if self.approved != {x.device_id for x in self.apps}:
            raise Failure("members are %s" % sorted(self.approved))
        # Both send at once: two more writers of the manifest (each refreshes its entry).
        parallel([b.sync_now, c.sync_now])
        self.settle()
        log("group: all three are members and have sent their files")

    def write_rounds(self, rounds, scale, tag):
        for r in range(rounds):
            for app in self.apps:
                others = [x for x in self.apps if x is not app and x.proc]
                self.add_and_sync(app, "%s%d" % (tag, r + 1), scale, others)
        self.settle()

    def same_record_race(self):
        """Two devices edit the same client within a second while stopped, start again and press
        Sync Now at the same moment: the later edit must win everywhere."""
        a, b, c = self.apps
        target = next(w for w in self.writes if w[0] == "clients" and w[4] == a.name)
        cid = target[1]
        parallel([b.stop, c.stop])
        now = datetime.datetime.now()
        self.edit_offline(b, cid, {"phone": "555-1111", "lastName": "Edited On B"}, now)
        winner = self.edit_offline(c, cid, {"phone": "555-2222", "lastName": "Edited On C"},
                                   now + datetime.timedelta(milliseconds=400))
        parallel([b.start, c.start])
        pressed = parallel([b.sync_now, c.sync_now])
        self.spread(c, [a, b], lambda store: store.get(cid, {}).get("phone") == "555-2222",
                    max(pressed), "race", timeout=60)
        self.settle()
        self.results["race"] = {x.name: read_store(x.docs, "clients").get(cid, {}).get("phone")
                                for x in self.apps}
        log("race: phone of the client on a, b, c:", self.results["race"], "(want 555-2222)")
        return winner

    def offline_device(self):
        """b's window is closed while Syncthing still delivers to its folder; then b's computer is
        off (Syncthing too) while a and c write and b edits offline. After each return: does b
        hold the others' new clients without anyone pressing anything?"""
        a, b, c = self.apps
        st_b = self.sts[1]

        def caught_up(tags):
            have = {r.get("email") for r in read_store(b.docs, "clients").values()}
            return all("%s.%s@e2e.example" % (t, x.name) in have for t in tags for x in (a, c))

        b.stop()
        log("offline: b's window closed, its Syncthing running")
        for app, other in ((a, c), (c, a)):
            self.add_and_sync(app, "closed", "small", [other])
        self.settle()  # delivered into b's folder while b's app is down
        b.start()
        self.settle()
        self.results["catch_up_after_restart_files_already_there"] = caught_up(["closed"])
        log("offline: b restarted; holds what arrived while it was closed:",
            self.results["catch_up_after_restart_files_already_there"])

        b.stop()
        st_b.stop()
        log("offline: b and its Syncthing stopped")
        for app, other in ((a, c), (c, a)):
            self.add_and_sync(app, "off", "small", [other])
        target = next(w for w in self.writes if w[0] == "clients" and w[4] == c.name)
        self.edit_offline(b, target[1], {"phone": "555-3333"}, datetime.datetime.now())
        b.start()  # the window first, so the others' files arrive while it watches
        st_b.start()
        log("offline: b and its Syncthing back")
        self.settle()
        self.results["catch_up_after_restart_files_arriving_later"] = caught_up(["off"])
        log("offline: b holds what a and c wrote while it was off:",
            self.results["catch_up_after_restart_files_arriving_later"])
        b.sync_now()
        self.settle()

    def deletion_and_removal(self):
        """c deletes a client a wrote (offline, as a stopped app's store holds it) and sends the
        deletion; it must leave every store and never come back. Then a removes b in Manage
        Devices, and a copy of the manifest from before the removal is put beside it, as a
        Syncthing conflict copy: b must stay out of the group until an admin approves it."""
        a, b, c = self.apps
        target = next(w for w in self.writes if w[0] == "clients" and w[4] == a.name)
        cid = target[1]
        c.stop()
        self.delete_offline(c, "clients", cid, datetime.datetime.now())
        c.start()
        c.sync_now()
        gone = lambda app: cid not in read_store(app.docs, "clients")
        started = time.monotonic()
        wait_for("the deletion to reach a and b", lambda: gone(a) and gone(b), 60)
        self.results["deletion_reached_all_s"] = round(time.monotonic() - started, 2)
        log("deletion: %s deleted on c reached a and b in %.2f s" % (cid, self.results["deletion_reached_all_s"]))

        stale = (a.folder / "sync-manifest.json").read_text()
        a.remove_device(b.device_id)
        log("removal: a removed b in Manage Devices")
        self.settle()
        (a.folder / "sync-manifest.sync-conflict-20250101-000000-STALE.json").write_text(stale)
        log("removal: a manifest copy from before the removal put beside it")
        self.settle()
        b.sync_now(expect_export=False)  # b, no longer a member, shares nothing
        self.settle()
        for app in (a, c):
            app.sync_now()
            self.settle()
        self.approved.discard(b.device_id)
        self.removed.add(b.device_id)

    def grow_to_scale(self):
        """Adds a generated 1,000-client business to a's store (stopped), then a sends it."""
        a, b, c = self.apps
        gen_dir = self.work / "gen"
        subprocess.run([self.args.gen, "--out", str(gen_dir), "--size", "1000"], check=True,
                       stdout=subprocess.DEVNULL)
        a.stop()
        total = 0
        for coll in COLLECTIONS:
            values = read_values(gen_dir / (coll + ".box")) if (gen_dir / (coll + ".box")).exists() else {}
            if values:
                append(a.docs / (coll + ".box"), list(values.items()))
                total += len(values)
                for v in values.values():
                    self.record_write(coll, json.loads(v), "gen")
        a.start()
        log("scale: %d generated records added to a's store" % total)
        gen_clients = {json.loads(v)["id"] for v in read_values(gen_dir / "clients.box").values()}
        pressed = a.sync_now(timeout=60)
        self.spread(a, [b, c], lambda store: gen_clients <= store.keys(), pressed, "initial", timeout=300)
        self.settle(timeout=300)

    def final_round(self, apps):
        """Sync Now on each device in turn: sends every offline edit and merges any conflict copy
        left by the last concurrent manifest writes (the app merges them when it reads)."""
        for app in apps:
            app.sync_now(timeout=60)
            self.settle(timeout=300)

    # ---- the verdict ----
    def check(self):
        self.stop_monitor.set()
        self.monitor_thread.join()
        stores = {app.name: {coll: read_store(app.docs, coll) for coll in COLLECTIONS} for app in self.apps}
        newest = {}
        for coll in COLLECTIONS:
            for name, colls in stores.items():
                for rid, rec in colls[coll].items():
                    key = (coll, rid)
                    if key not in newest or (stamp_of(rec) or datetime.datetime.min) > (stamp_of(newest[key]) or datetime.datetime.min):
                        newest[key] = rec
        # Deleted records: gone from every store, unless an edit after the deletion brought them
        # back (none in this scenario).
        resurrected = sorted("%s/%s on %s" % (coll, rid, name) for (coll, rid) in self.deleted
                             for name, colls in stores.items() if rid in colls[coll])
        for key in self.deleted:
            newest.pop(key, None)
        lost = set()
        for coll, rid, stamp, rec, who in self.writes:
            if (coll, rid) in self.deleted:
                continue
            have = newest.get((coll, rid))
            if have is None or (stamp and (stamp_of(have) or datetime.datetime.min) < stamp):
                lost.add((coll, rid))
        stale = {name: [] for name in stores}
        missing = {name: [] for name in stores}
        for (coll, rid), rec in newest.items():
            for name, colls in stores.items():
                mine = colls[coll].get(rid)
                if mine is None:
                    missing[name].append((coll, rid))
                elif stamp_of(mine) != stamp_of(rec):
                    stale[name].append((coll, rid))
        members_lost = {}
        for app in self.apps:
            m = app.manifest() or {}
            gone = sorted(self.approved - set(m.get("devices", {})))
            if gone:
                members_lost[app.name] = gone
        back_without_approval = sorted("%s in %s's manifest" % (d, app.name) for app in self.apps
                                       for d in self.removed
                                       if d in (app.manifest() or {}).get("devices", {}))
        conflicts_left = sorted("%s/%s" % (app.name, n) for app in self.apps
                                for n in os.listdir(app.folder) if is_conflict_copy(n))
        self.results.update({
            "ui_adds": sum(1 for w in self.writes if w[4] in ("a", "b", "c")),
            "offline_edits": sum(1 for w in self.writes if w[4].endswith("(offline)")),
            "generated": sum(1 for w in self.writes if w[4] == "gen"),
            "records_in_union": len(newest),
            "records_lost_everywhere": sorted(lost),
            "records_missing": {k: len(v) for k, v in missing.items()},
            "records_stale": {k: len(v) for k, v in stale.items()},
            "missing_examples": {k: v[:5] for k, v in missing.items() if v},
            "stale_examples": {k: v[:5] for k, v in stale.items() if v},
            "members_lost": members_lost,
            "deletions": len(self.deleted),
            "deletions_resurrected": resurrected,
            "devices_removed": sorted(self.removed),
            "devices_back_without_approval": back_without_approval,
            # A device the admin removed is meant to go.
            "member_drops_seen": [d for d in self.drops if d["device"] not in self.removed] +
                                 [{"folder": f, "device": d, "from_s": t, "to_s": None}
                                  for (f, d), t in self.open_drops.items() if d not in self.removed],
            "conflict_copies_seen": sorted(self.conflicts_seen),
            "conflict_copies_left": conflicts_left,
        })
        problems = []
        if lost or any(missing.values()) or any(stale.values()):
            problems.append("records lost or not converged")
        if members_lost:
            problems.append("approved devices dropped from the manifest")
        if conflicts_left:
            problems.append("conflict copies left")
        if resurrected:
            problems.append("deleted records came back")
        if back_without_approval:
            problems.append("a removed device is a member again without approval")
        if self.results.get("race") and set(self.results["race"].values()) != {"555-2222"}:
            problems.append("the later of two edits did not win everywhere")
        return problems

    def figures(self):
        out = {}
        for scale, values in self.latency.items():
            if values:
                out[scale] = {"samples": len(values), "median_s": round(statistics.median(values), 2),
                              "worst_s": round(max(values), 2)}
        return out

    def run(self):
        mode = self.args.mode
        self.setup()
        self.form_group(split=mode == "full")
        self.write_rounds(1 if mode == "short" else 3, "small", "w")
        self.same_record_race()
        if mode == "full":
            self.offline_device()
            self.final_round(self.apps)
            self.grow_to_scale()
            self.write_rounds(2, "large", "big")
            self.final_round(self.apps)
        else:
            self.final_round(self.apps[:1])
        self.deletion_and_removal()
        problems = self.check()
        self.results["latency"] = self.figures()
        self.results["mode"] = mode
        self.results["duration_s"] = round(time.monotonic() - T0, 1)
        return problems


def summary(r):
    def lat(key):
        f = r.get("latency", {}).get(key)
        return "median %.2f s, worst %.2f s (%d samples)" % (f["median_s"], f["worst_s"], f["samples"]) if f else "-"
    rows = [
        ("mode, duration", "%s, %s s" % (r.get("mode"), r.get("duration_s"))),
        ("records written", "%s UI adds, %s offline edits, %s generated" % (
            r.get("ui_adds"), r.get("offline_edits"), r.get("generated"))),
        ("records lost everywhere", len(r.get("records_lost_everywhere", []))),
        ("stores missing a record", r.get("records_missing")),
        ("stores holding an older version", r.get("records_stale")),
        ("approved members lost (end)", r.get("members_lost") or "none"),
        ("members vanishing meanwhile", "; ".join(
            "%s gone from %s's copy %s-%s s" % (d["device"], d["folder"], d["from_s"], d["to_s"])
            for d in r.get("member_drops_seen", [])) or "none"),
        ("admitted without approval", r.get("admitted_without_approval") or "none"),
        ("conflict copies seen / left", "%d / %d" % (len(r.get("conflict_copies_seen", [])),
                                                     len(r.get("conflict_copies_left", [])))),
        ("same record, two devices", r.get("race")),
        ("deletions / came back", "%s / %d" % (r.get("deletions", "-"), len(r.get("deletions_resurrected", [])))),
        ("deletion reached every store", "%s s" % r.get("deletion_reached_all_s", "-")),
        ("devices removed / back without approval", "%d / %d" % (
            len(r.get("devices_removed", [])), len(r.get("devices_back_without_approval", [])))),
        ("restart: merged what came while closed", r.get("catch_up_after_restart_files_already_there", "-")),
        ("restart: merged what came after start", r.get("catch_up_after_restart_files_arriving_later", "-")),
        ("latency, small stores", lat("small")),
        ("latency, race edit", lat("race")),
        ("latency, 1,000 clients arriving", lat("initial")),
        ("latency, 1,000-client stores", lat("large")),
        ("  of which Syncthing delivery, small", lat("small delivery")),
        ("  of which Syncthing delivery, 1,000", lat("large delivery")),
        ("problems", "; ".join(r.get("problems", [])) or "none"),
    ]
    return "\n".join("%-40s %s" % (k, v) for k, v in rows)


def parallel(calls):
    """Runs the calls at once (each drives its own display); their results in order."""
    errors = []
    results = [None] * len(calls)

    def run(i, call):
        try:
            results[i] = call()
        except BaseException as e:  # reported below, on the main thread
            errors.append(e)

    threads = [threading.Thread(target=run, args=(i, c)) for i, c in enumerate(calls)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if errors:
        raise errors[0]
    return results


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--short", dest="mode", action="store_const", const="short")
    group.add_argument("--full", dest="mode", action="store_const", const="full")
    parser.add_argument("--gen", help="scrubline-gen, for the 1,000-client part of --full")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    parser.add_argument("--report", help="write the results as JSON here")
    args = parser.parse_args()
    args.mode = args.mode or "short"
    if args.mode == "full" and not args.gen:
        guess = Path(args.app).resolve().parent.parent.parent / "tools" / "scrubline-gen"
        if not guess.exists():
            parser.error("--full needs --gen path/to/scrubline-gen")
        args.gen = str(guess)
    for tool in ("syncthing", "Xvfb", "openbox", "xdotool"):
        if not shutil.which(tool):
            print("missing", tool)
            return 2

    h = Harness(args)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    problems = ["did not finish"]
    try:
        problems = h.run()
    except Failure as e:
        log("FAILED:", e)
        args.keep = True
    finally:
        h.teardown()
    h.results["problems"] = problems
    print(summary(h.results))
    if args.report:
        Path(args.report).write_text(json.dumps(h.results, indent=2, default=str))
    if problems:
        log("FAIL:", "; ".join(problems))
        return 1
    log("ok: %s run in %.0f s" % (args.mode, time.monotonic() - T0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
