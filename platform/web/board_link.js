// The page's side of games for a shared score board (lullaway-board, docs/BOARD.md): where the
// board is, a challenge before each round, and after a finished game the "Send to the board"
// button, its answer in the page's bar. The rounds themselves run in the program
// (platform/web/board_rounds.cpp), which calls this through Module.lullawayBoard. Linked into
// lullaway.js after page.js. Without a board nothing here asks anything of the network.

(function () {
  'use strict';

  const ChallengeWaitMs = 5000, SendWaitMs = 30000;
  const sendButton = document.getElementById('send');
  const note = document.getElementById('board-note');
  const status = window.lullaway;
  status.board = {address: null, asked: 0, challenges: 0, sent: 0, offered: false, answer: null, rank: null};

  // The board: the one the address names (?board=URL, http or https only), or the board that
  // serves this page at its /play/ (the page's folder is named play; the board is its parent).
  // A board found by the folder's name alone that answers "no such thing" is no board: the page
  // plays as it does anywhere else.
  function boardAddress() {
    const told = new URLSearchParams(location.search).get('board');
    if (told !== null) {
      try {
        const url = new URL(told, location.href);
        if (url.protocol === 'http:' || url.protocol === 'https:') return {url: new URL('./', url).href, told: true};
      } catch (e) { /* not an address: no board */ }
      return null;
    }
    if (/\/play\/(index\.html)?$/.test(location.pathname) && location.protocol !== 'file:')
      return {url: new URL('../', location.href).href, told: false};
    return null;
  }
  let board = location.hash.startsWith('#replay=') ? null : boardAddress();
  status.board.address = board ? board.url : null;

  function api(path, body, waitMs) {
    const stop = new AbortController();
    const timer = setTimeout(() => stop.abort(), waitMs);
    // As text/plain, a "simple" request: a board on another origin answers it without a preflight.
    return fetch(new URL('api/' + path, board.url), {method: 'POST', body, signal: stop.signal, cache: 'no-store',
                                                     headers: {'Content-Type': 'text/plain'}})
      .then((response) => response.json().catch(() => ({})).then((json) => ({status: response.status, json})))
      .finally(() => clearTimeout(timer));
  }

  function say(text, link) {
    note.textContent = text;
    if (link) {
      const anchor = document.createElement('a');
      anchor.href = board.url;
      anchor.target = '_blank';
      anchor.rel = 'noopener';
      anchor.textContent = link;
      note.append(' ', anchor);
    }
    note.hidden = false;
    status.board.answer = note.textContent;
  }

  const Unreachable = 'The board could not be reached; your score is kept on this machine.';
  let offer = null;  // the finished game not sent yet: {challenge, recording, named}

  sendButton.addEventListener('click', () => {
    sendButton.blur();
    if (!offer) return;
    const game = offer;
    const request = {challenge: game.challenge, recording: game.recording};
    if (!game.named) {
      // The game asked for no name (its score made no place in this page's table): the board
      // takes the one given here, remembered for the next time.
      let kept = '';
      try { kept = localStorage.getItem('lullaway-board-name') || ''; } catch (e) { /* no storage */ }
      const name = window.prompt('Your name on the board:', kept);
      if (name === null) return;
      try { localStorage.setItem('lullaway-board-name', name); } catch (e) { /* no storage */ }
      request.name = name;
    }
    offer = null;
    sendButton.hidden = true;
    status.board.offered = false;
    status.board.sent += 1;
    say('Sending your game to the board...');
    api('games', JSON.stringify(request), SendWaitMs).then((answer) => {
      if (answer.status === 201 && Number.isInteger(answer.json.rank)) {
        status.board.rank = answer.json.rank;
        say(`Your game is on the board at place ${answer.json.rank}.`, 'See the board');
      } else {
        const why = typeof answer.json.message === 'string' ? answer.json.message : `it answered ${answer.status}`;
        say(`The board did not take this game: ${why}. Your score is kept on this machine.`);
      }
    }, () => say(Unreachable));
  });

  Module.lullawayBoard = {
    // Whether rounds are played for a board at all; otherwise the program runs as it always has.
    present() { return board ? 1 : 0; },
    // A challenge for the next round as "ID HH:MM:SS.hh", or '' when none can be had (the round
    // then runs from the real time of day and its game stays on this machine).
    challenge() {
      if (!board) return Promise.resolve('');
      status.board.asked += 1;
      return api('challenge', '', ChallengeWaitMs).then((answer) => {
        const c = answer.json;
        if (answer.status === 200 && typeof c.id === 'string' && /^[\w-]{1,100}$/.test(c.id) &&
            typeof c.clock === 'string' && /^\d\d:\d\d:\d\d\.\d\d$/.test(c.clock)) {
          board.answered = true;
          status.board.challenges += 1;
          return `${c.id} ${c.clock}`;
        }
        if (!board.told && !board.answered && (answer.status === 404 || answer.status === 405)) {
          board = null;  // a plain server that happens to serve the page at /play/
          status.board.address = null;
        }
        return '';
      }, () => '');
    },
    // The round is over: `how` is 'timeout', 'victory' or 'quit' (a game that ended), `challenge`
    // the round's ('' when it had none), `named` whether the game asked for the name itself.
    roundEnded(how, challenge, recording, named) {
      if (!board) return;
      if (how !== 'timeout' && how !== 'victory') return;  // a quit game is nobody's score
      // A finished game not sent yet is let go for this one.
      offer = challenge ? {challenge, recording, named} : null;
      sendButton.hidden = offer === null;
      status.board.offered = offer !== null;
      if (offer) note.hidden = true;
      else say(Unreachable);
    },
  };
})();
