// The page's side of the browser backend (platform/web/web_backend.cpp calls it through
// Module.lullawayPage): the canvas and its size, the keys of the touch buttons and the name
// field, the tones on WebAudio, the score file's folder in IndexedDB, sleeping until the next
// due moment or the next key, and the end page. Linked into lullaway.js ahead of the program.
// window.lullaway shows what the page did, for the browser test and the benchmark.

(function () {
  'use strict';

  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const context = canvas.getContext('2d', {alpha: false});
  const soundNote = document.getElementById('sound-note');
  const storageNote = document.getElementById('storage-note');
  const nameField = document.getElementById('name');
  const endPage = document.getElementById('ended');
  const touch = navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches;
  if (touch) document.body.classList.add('touch');

  const status = {
    presents: 0, firstFrameMs: null, readyMs: null, storageAskedMs: null, storageOpenMs: null, titleShownMs: null, titleModeledMs: null, modeledNs: 0, modeledMs: 0, view: {x: 0, y: 0, w: 0, h: 0},
    keys: [], tones: [], tonesDropped: 0, presentTimes: [], ended: null, storage: 'opening',
    audioState: 'locked', suspensions: 0, wakes: 0, pads: 0, offlineReady: null, wakeLock: false,
    replaying: false, replayRefused: null, lastLink: null,
    readScoreFile() {
      try { return Array.from(FS.readFile(ScoreDir + '/lullaway.scr')); } catch (e) { return null; }
    },
    soundPeak() {
      if (!sound.analyser) return 0;
      const samples = new Float32Array(sound.analyser.fftSize);
      sound.analyser.getFloatTimeDomainData(samples);
      return samples.reduce((peak, v) => Math.max(peak, Math.abs(v)), 0);
    },
  };
  window.lullaway = status;

  // --- Sleeping, and waking on input -----------------------------------------------------------
  let waker = null;
  const inputs = [];  // "k" + a key event's name, or "t" + one typed character
  function queue(input) {
    inputs.push(input);
    if (waker) waker();
  }
  // The keyboard's keys go to the game at once (BrowserBackend::keyDown), which says whether it
  // takes each one, so that the browser does nothing else with those.
  const keyboard = {text: 0, size: 0};
  window.addEventListener('keydown', (event) => {
    if (!keyboard.text) return;
    stringToUTF8(event.key, keyboard.text, keyboard.size);
    if (Module._lullawayKeyDown((event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.metaKey ? 4 : 0))) event.preventDefault();
  }, true);

  // --- Sound -----------------------------------------------------------------------------------
  // One square-wave oscillator runs for the page's life; each tone sets its frequency at the
  // moment the tone begins, so the wave's phase runs on from tone to tone, and the gain fades in
  // from silence and out into it over 1.5 ms: no clicks. Tones back to back on the machine are
  // back to back here, at the audio clock's exact times. Once the sound falls silent the audio
  // context is suspended, so that the browser's audio process sleeps; a tone asked for meanwhile
  // waits for the resume and then starts as late after its call as it would have anyway.
  const Level = 0.25, Ramp = 0.0015, LeadIn = 0.04, SuspendAfter = 0.25;
  class ToneVoice {
    constructor(audio, destination) {
      this.audio = audio;
      this.oscillator = audio.createOscillator();
      this.oscillator.type = 'square';
      this.gain = audio.createGain();
      this.gain.gain.value = 0;
      this.oscillator.connect(this.gain).connect(destination);
      this.oscillator.start();
      this.end = -1;  // audio time at which the last tone ends
    }
    // `gap`: seconds of silence on the machine since the last tone, or -1 for the first;
    // `late`: seconds since the tone was asked for, taken off its lead-in.
    tone(frequency, seconds, gap, late = 0) {
      const now = this.audio.currentTime;
      const leadIn = Math.max(Ramp, LeadIn - late);
      const sounding = this.end > now;
      const follows = sounding && gap === 0;
      const start = follows ? this.end : sounding && gap > 0 ? Math.max(this.end + gap, this.end + Ramp) : now + leadIn;
      const g = this.gain.gain;
      g.cancelScheduledValues(start);
      if (!follows) {
        g.setValueAtTime(0, start);
        g.linearRampToValueAtTime(Level, start + Ramp);
      }
      this.oscillator.frequency.setValueAtTime(frequency, start);
      this.end = start + seconds;
      g.setValueAtTime(Level, this.end);
      g.linearRampToValueAtTime(0, this.end + Ramp);
      return start;
    }
    silence() {
      const now = this.audio.currentTime;
      this.gain.gain.cancelScheduledValues(now);
      this.gain.gain.setTargetAtTime(0, now, Ramp / 3);
      this.end = -1;
    }
  }
  Module.ToneVoice = ToneVoice;  // the browser test renders it offline

  const sound = {audio: null, voice: null, analyser: null, waiting: [], resuming: false, idleTimer: null};
  function play(frequency, seconds, gap, late) {
    const start = sound.voice.tone(frequency, seconds, gap, late);
    status.tones.push([frequency, seconds, start]);
    clearTimeout(sound.idleTimer);
    // One timer, for the moment the sound has been silent long enough.
    const silentIn = sound.voice.end + Ramp + SuspendAfter - sound.audio.currentTime;
    sound.idleTimer = setTimeout(suspendIfSilent, Math.max(0, silentIn * 1000));
  }
  function suspendIfSilent() {
    sound.idleTimer = null;
    if (!sound.audio || sound.audio.state !== 'running' || sound.waiting.length > 0) return;
    if (sound.voice.end + Ramp + SuspendAfter > sound.audio.currentTime) {
      sound.idleTimer = setTimeout(suspendIfSilent, 50);
      return;
    }
    status.suspensions += 1;
    sound.audio.suspend();
  }
  function resumeForTones() {
    if (sound.resuming) return;
    sound.resuming = true;
    sound.audio.resume().then(() => {
      sound.resuming = false;
      const now = performance.now();
      // (No destructuring in a loop's head: emscripten's minifier breaks it.)
      for (const waiting of sound.waiting.splice(0)) play(waiting[0], waiting[1], waiting[2], (now - waiting[3]) / 1000);
    }, () => { sound.resuming = false; });
  }
  // Browsers allow sound only after a gesture: the first key or tap starts it.
  function unlockSound() {
    if (sound.audio) return;
    const Audio = window.AudioContext || window.webkitAudioContext;
    if (!Audio || status.ended !== null) return;
    sound.audio = new Audio();
    sound.analyser = sound.audio.createAnalyser();
    sound.analyser.fftSize = 2048;
    sound.analyser.connect(sound.audio.destination);
    sound.voice = new ToneVoice(sound.audio, sound.analyser);
    const update = () => {
      status.audioState = sound.audio.state;
      if (sound.audio.state === 'running') sound.unlocked = true;
      soundNote.hidden = sound.unlocked;
    };
    sound.audio.onstatechange = update;
    sound.audio.resume().then(() => {
      update();
      // Nothing sounds yet: the context sleeps until the first tone.
      if (sound.voice.end < 0 && sound.waiting.length === 0) suspendIfSilent();
    }, update);
  }
  for (const type of ['keydown', 'pointerdown', 'touchend']) window.addEventListener(type, unlockSound, {capture: true});

  // --- Touch buttons and the name field --------------------------------------------------------
  const RepeatDelay = 500, RepeatEvery = 50;  // a held button repeats as a held key does
  for (const button of document.querySelectorAll('#pad button')) {
    let delay = null, repeat = null;
    const release = () => {
      clearTimeout(delay);
      clearInterval(repeat);
      delay = repeat = null;
    };
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      release();
      const key = 'k' + button.dataset.key;
      queue(key);
      delay = setTimeout(() => { repeat = setInterval(() => queue(key), RepeatEvery); }, RepeatDelay);
    });
    for (const type of ['pointerup', 'pointercancel', 'pointerleave']) button.addEventListener(type, release);
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  // What the device's keyboard types into the field goes to the line editor as the change from
  // the field's last text: characters removed become Backspaces, characters added are typed.
  // Keys that the page's keyboard handler takes (a real keyboard) never reach the field.
  let fieldText = '';
  nameField.addEventListener('input', () => {
    const text = nameField.value;
    let same = 0;
    while (same < text.length && same < fieldText.length && text[same] === fieldText[same]) ++same;
    for (let i = same; i < fieldText.length; ++i) queue('kBackspace');
    for (const character of text.slice(same)) queue('t' + character);
    fieldText = text;
  });
  nameField.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') nameField.value = fieldText = '';
  });
  // A phone's keyboard may send its Enter as no key at all ("Unidentified"): the field's form
  // is submitted then, and that is the Enter. A real Enter is taken by the game's key handler
  // first, which keeps the form from being submitted.
  document.getElementById('name-form').addEventListener('submit', (event) => {
    event.preventDefault();
    nameField.value = fieldText = '';
    queue('kEnter');
  });
  // The field stays above the phone's keyboard: it follows the visual viewport, which the
  // keyboard shrinks while the page's own layout stays as it is.
  function placeNameField() {
    const view = window.visualViewport;
    if (!view || !document.body.classList.contains('typing')) return;
    const top = view.offsetTop + view.height - nameField.offsetHeight - 10;
    nameField.style.top = `${Math.max(view.offsetTop, top)}px`;
    nameField.style.bottom = 'auto';
  }
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', placeNameField);
    window.visualViewport.addEventListener('scroll', placeNameField);
  }

  // --- Gamepads --------------------------------------------------------------------------------
  // The browser has no events for a pad's buttons: while one is connected it is looked at once a
  // frame, and each changed state goes to the game as "p INDEX BUTTONS X Y" (web_pad.h). While a
  // pad is in use the touch buttons step aside; a touch on the page brings them back.
  const padStates = new Map();
  let padFrame = null;
  function padAxis(value) { return Math.round(Math.max(-1, Math.min(1, value || 0)) * 32767); }
  function pollPads() {
    padFrame = null;
    const pads = navigator.getGamepads ? Array.from(navigator.getGamepads() || []) : [];
    const seen = new Set();
    for (const pad of pads) {
      if (!pad || !pad.connected) continue;
      seen.add(pad.index);
      let buttons = 0;
      pad.buttons.forEach((button, i) => { if (i < 32 && (button.pressed || button.value > 0.5)) buttons |= 1 << i; });
      const state = `${buttons >>> 0} ${padAxis(pad.axes[0])} ${padAxis(pad.axes[1])}`;
      if (padStates.get(pad.index) === state) continue;
      padStates.set(pad.index, state);
      queue(`p${pad.index} ${state}`);
      if (state !== '0 0 0') {
        status.pads += 1;
        document.body.classList.add('pad');
      }
    }
    for (const index of [...padStates.keys()]) {
      if (seen.has(index)) continue;
      padStates.delete(index);
      queue(`p${index} gone`);
    }
    if (seen.size > 0) padFrame = requestAnimationFrame(pollPads);
    else {
      document.body.classList.remove('pad');
      lookForPads();
    }
  }
  function watchPads() { if (padFrame === null) padFrame = requestAnimationFrame(pollPads); }
  // Listening for pads makes the browser's own process look at the devices many times a second
  // (about 5 % of a core in Chromium, with or without a pad, for as long as any listener stays;
  // there is no cheaper way to hear of one), so the page listens only for a while after it opens
  // and after each key or tap (a pad is seen only once one of its buttons is pressed anyway), and
  // for as long as a pad is connected.
  const LookForPadsMs = 10000;
  const padLook = {on: false, timer: null};
  function lookForPads() {
    if (!padLook.on) {
      window.addEventListener('gamepadconnected', watchPads);
      padLook.on = true;
    }
    clearTimeout(padLook.timer);
    padLook.timer = setTimeout(stopLookingForPads, LookForPadsMs);
  }
  function stopLookingForPads() {
    if (padFrame !== null || padStates.size > 0) return;  // a pad is in use: looked at while connected
    window.removeEventListener('gamepadconnected', watchPads);
    padLook.on = false;
  }
  for (const type of ['keydown', 'pointerdown']) window.addEventListener(type, lookForPads, {capture: true, passive: true});
  window.addEventListener('touchstart', () => {
    document.body.classList.remove('pad');
    lookForPads();
  }, {capture: true, passive: true});
  lookForPads();

  // --- Full screen -----------------------------------------------------------------------------
  // Where the Fullscreen API is missing (an iPhone's Safari) there is no button: the page is a
  // home-screen app there instead.
  const fullButton = document.getElementById('full');
  if (!document.fullscreenEnabled || !document.documentElement.requestFullscreen) fullButton.hidden = true;
  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(() => {});
  }
  fullButton.addEventListener('click', toggleFullScreen);
  let canvasResized = false;
  new ResizeObserver(() => {
    canvasResized = true;
    if (waker) waker();
  }).observe(stage);

  // --- The build's files: fetched by their build's names, kept by the service worker -----------
  const build = document.documentElement.dataset.build || '';
  Module.locateFile = (file, prefix) => prefix + file + (build ? '?v=' + build : '');
  // Once the title is up, the service worker keeps this build's files for offline play.
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready)
      .then(() => { status.offlineReady = true; }, () => { status.offlineReady = false; });
  }

  // --- The screen kept awake -------------------------------------------------------------------
  // While a game runs (from its first play tick until the menu comes back) or a replay plays,
  // the screen stays on; the lock the browser drops when the tab is hidden is taken again when
  // it comes back.
  const awake = {lock: null, asking: false, game: false};
  function wantsAwake() { return status.replaying || awake.game; }
  function keepAwake() {
    if (!navigator.wakeLock || document.visibilityState !== 'visible' || awake.lock || awake.asking) return;
    if (!wantsAwake()) return;
    awake.asking = true;
    navigator.wakeLock.request('screen').then((lock) => {
      awake.asking = false;
      awake.lock = lock;
      status.wakeLock = true;
      lock.addEventListener('release', () => {
        if (awake.lock === lock) awake.lock = null;
        status.wakeLock = false;
      });
      if (!wantsAwake()) letSleep();
    }, () => { awake.asking = false; });
  }
  function letSleep() {
    if (awake.lock) awake.lock.release().catch(() => {});
    awake.lock = null;
    status.wakeLock = false;
  }
  document.addEventListener('visibilitychange', keepAwake);

  // --- Recordings: saved, linked and played back ---------------------------------------------
  // A link carries a recording as #replay= and the recording's text deflated by the browser's
  // CompressionStream, in base64url. The page unpacks it before the program starts; a link that
  // does not unpack (or unpacks to more than any game could be) is refused whole.
  const ReplayPrefix = '#replay=', LongestRecording = 8 << 20;
  const replay = {state: 'none', text: ''};
  function toBase64url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function packRecording(text) {
    const stream = new Blob([text]).stream().pipeThrough(new CompressionStream('deflate'));
    return new Response(stream).arrayBuffer().then((buffer) => toBase64url(new Uint8Array(buffer)));
  }
  function unpackRecording(packed) {
    if (!/^[A-Za-z0-9_-]*$/.test(packed) || typeof DecompressionStream === 'undefined') return Promise.reject(new Error('unreadable'));
    const binary = atob(packed.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate')).getReader();
    const parts = [];
    let length = 0;
    const next = () => reader.read().then((chunk) => {
      if (chunk.done) {
        const whole = new Uint8Array(length);
        let at = 0;
        for (const part of parts) {
          whole.set(part, at);
          at += part.length;
        }
        return new TextDecoder('utf-8', {fatal: true}).decode(whole);
      }
      length += chunk.value.length;
      if (length > LongestRecording) throw new Error('too long');
      parts.push(chunk.value);
      return next();
    });
    return next();
  }
  function unpackLink() {
    if (!location.hash.startsWith(ReplayPrefix)) return;
    addRunDependency('lullaway-replay');
    let packed = location.hash.slice(ReplayPrefix.length);
    try { packed = decodeURIComponent(packed); } catch (e) { /* left as it is: refused below */ }
    unpackRecording(packed).then((text) => {
      replay.state = 'ok';
      replay.text = text;
    }, () => { replay.state = 'damaged'; }).then(() => removeRunDependency('lullaway-replay'));
  }
  function recordingNow() { return UTF8ToString(Module._lullawayRecording()); }
  function linkFor(text) {
    return packRecording(text).then((packed) => location.href.replace(/#.*$/, '') + ReplayPrefix + packed);
  }
  status.recording = recordingNow;
  status.linkFor = linkFor;

  const saveButton = document.getElementById('save');
  const shareButton = document.getElementById('share');
  saveButton.addEventListener('click', () => {
    const text = recordingNow();
    if (!text) return;
    const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
    const anchor = document.createElement('a');
    anchor.href = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
    anchor.download = `lullaway-${stamp}.rec`;
    document.body.appendChild(anchor);
    anchor.click();
    anchor.remove();
    setTimeout(() => URL.revokeObjectURL(anchor.href), 10000);
  });
  shareButton.addEventListener('click', () => {
    linkFor(recordingNow()).then((link) => {
      status.lastLink = link;
      const shown = () => window.prompt('A link to this game:', link);
      if (navigator.clipboard) navigator.clipboard.writeText(link).then(() => { shareButton.textContent = 'Link copied'; }, shown);
      else shown();
    });
  });
  function offerRecording() {
    if (status.replaying || !saveButton.hidden) return;
    saveButton.hidden = shareButton.hidden = false;
  }

  const replayKeys = document.getElementById('replay-keys');
  const message = document.getElementById('message');

  // --- The score file's folder in IndexedDB ----------------------------------------------------
  const ScoreDir = '/scores';
  let storageKept = false;
  // The program starts without waiting for the storage: nothing reads the score file before a
  // key has been pressed (the board, the high-score entry), and the first key waits until the
  // storage is open (BrowserBackend::takeInput). So the title is not kept waiting for it.
  let storageOpened = false, storageWaiter = null;
  function storageIsOpen() {
    storageOpened = true;
    if (storageWaiter) storageWaiter();
  }
  function openStorage() {
    status.storageAskedMs = performance.now();
    FS.mkdir(ScoreDir);
    FS.chdir(ScoreDir);
    const missing = () => {
      status.storage = 'missing';
      storageNote.hidden = false;
    };
    try {
      FS.mount(IDBFS, {}, ScoreDir);
    } catch (e) {
      missing();
      storageIsOpen();
      return;
    }
    FS.syncfs(true, (error) => {
      status.storageOpenMs = performance.now();
      if (error) missing();
      else {
        storageKept = true;
        status.storage = 'ok';
      }
      storageIsOpen();
    });
  }
  Module.preRun = [openStorage, unpackLink];
  // Opening the browser's storage takes a while on a fresh profile: it is begun at once, beside
  // the fetching and compiling of the program, which then finds it open (IDBFS keeps the
  // database it opened). Once this script has run, IDBFS is defined.
  Promise.resolve().then(() => {
    try {
      IDBFS.getDB(ScoreDir, () => {});
    } catch (e) { /* no storage: openStorage says so */ }
  });
  Module.onRuntimeInitialized = () => { status.readyMs = performance.now(); };

  Module.lullawayPage = {
    canvasSize() {
      const ratio = window.devicePixelRatio || 1;
      const box = stage.getBoundingClientRect();
      const width = Math.max(1, Math.min(8192, Math.round(box.width * ratio)));
      const height = Math.max(1, Math.min(8192, Math.round(box.height * ratio)));
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      return (width << 16) | height;
    },
    blank() {
      context.fillStyle = '#000';
      context.fillRect(0, 0, canvas.width, canvas.height);
    },
    draw(pixels, width, height, viewX, viewY, x, y, w, h) {
      const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
      context.putImageData(image, viewX, viewY, x, y, w, h);
    },
    shown(modeledNs, page, x, y, w, h) {
      const modeledMs = modeledNs / 1e6;
      const now = performance.now();
      if (status.firstFrameMs === null) status.firstFrameMs = now;
      // Start-up draws on page 0 while the blank page 1 is shown; page 0 shown is the title.
      if (status.titleShownMs === null && page === 0) {
        status.titleShownMs = now;
        status.titleModeledMs = modeledMs;
        setTimeout(keepForOffline, 0);
      }
      status.presents += 1;
      status.modeledNs = modeledNs;
      status.modeledMs = modeledMs;
      status.view = {x, y, w, h};
      status.presentTimes.push(now);
      if (status.presentTimes.length > 4000) status.presentTimes.splice(0, 2000);
    },
    listenForKeys(text, size) {
      keyboard.text = text;
      keyboard.size = size;
    },
    inputWaiting() { return inputs.length > 0 ? 1 : 0; },
    storageOpen() { return storageOpened ? 1 : 0; },
    waitForStorage() {
      return storageOpened ? Promise.resolve() : new Promise((resolve) => { storageWaiter = resolve; });
    },
    resized() {
      const was = canvasResized;
      canvasResized = false;
      return was ? 1 : 0;
    },
    nextInput(buffer, size) {
      return inputs.length === 0 ? 0 : stringToUTF8(inputs.shift(), buffer, size);
    },
    keyPressed(modeledNs, key, length) {
      offerRecording();
      status.keys.push([modeledNs, Array.from(HEAPU8.subarray(key, key + length), (b) => b.toString(16).padStart(2, '0')).join('')]);
    },
    tone(frequency, seconds, gap) {
      if (!sound.voice || !sound.unlocked) {
        status.tonesDropped += 1;
        return;
      }
      if (sound.audio.state === 'running' && !sound.resuming) play(frequency, seconds, gap, 0);
      else {
        sound.waiting.push([frequency, seconds, gap, performance.now()]);
        resumeForTones();
      }
    },
    lineEditing(editing) {
      if (!touch) return;
      nameField.value = fieldText = '';
      document.body.classList.toggle('typing', editing);
      if (editing) {
        nameField.focus();
        placeNameField();
      } else nameField.blur();
    },
    replayLength() {
      if (replay.state === 'none') return -1;
      return replay.state === 'ok' ? lengthBytesUTF8(replay.text) : -2;
    },
    replayText(buffer, size) { stringToUTF8(replay.text, buffer, size); },
    replayRefused(reason) {
      status.replayRefused = reason;
      document.getElementById('message-text').textContent = `This link's game cannot be played: ${reason}.`;
      message.hidden = false;
    },
    gameRuns(runs) {
      awake.game = runs;
      if (runs) keepAwake();
      else if (!status.replaying) letSleep();
    },
    replaying() {
      status.replaying = true;
      document.body.classList.add('replay');
      keepAwake();
    },
    replayKey(name) {
      const shown = document.createElement('span');
      shown.textContent = name;
      replayKeys.appendChild(shown);
      while (replayKeys.childElementCount > 12) replayKeys.firstElementChild.remove();
    },
    toggleFullScreen,
    wake() { if (waker) waker(); },
    // Until `ms` have passed (never, when negative) or input comes; one timer at most.
    sleep(ms) {
      status.wakes += 1;
      return new Promise((resolve) => {
        const timer = ms < 0 ? null : setTimeout(() => { waker = null; resolve(0); }, ms);
        waker = () => {
          clearTimeout(timer);
          waker = null;
          resolve(1);
        };
      });
    },
    persist() {
      if (!storageKept) return Promise.resolve(0);  // no storage: the scores last as long as the page
      return new Promise((resolve) => {
        FS.syncfs(false, (error) => {
          if (!error) resolve(0);
          else resolve(error && error.name === 'QuotaExceededError' ? 1 : 2);
        });
      });
    },
    ended(code) {
      status.ended = code;
      if (sound.voice) sound.voice.silence();
      document.body.classList.remove('typing');
      document.getElementById('ended-text').textContent = status.replaying ? 'The replay has ended.'
        : code === 0 ? 'Lullaway has ended.' : 'Lullaway stopped after an error.';
      if (status.replaying) {
        document.getElementById('again').textContent = 'Watch again';
        document.getElementById('play').hidden = false;
        status.replaying = false;
        letSleep();
      }
      endPage.hidden = false;
      document.getElementById('again').focus();
    },
  };

  document.getElementById('again').addEventListener('click', () => location.reload());
  Module.onAbort = () => Module.lullawayPage.ended(1);
})();
