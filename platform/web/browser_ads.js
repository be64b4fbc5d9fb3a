// The page's side of the browser's ad network (browser_ads.h): the Ad Placement API of
// the publisher's AdSense account. Module['gameAds'] is what the program calls:
//   start(client, test, soundOn)  loads the network's script, once
//   requestBreak(name)            asks for an interstitial between two chooser visits
//   sound(on)                     the game's sound switch changed
// and the program hears back through two of its exported functions: the game pauses in
// the network's beforeAd (_little_sorters_ad_starts), and goes on when the break is over
// (_little_sorters_ad_break_ends), however it ended: an ad viewed or dismissed, none
// shown, no answer within kNoAnswerMs, a script that cannot be loaded, or a throw.
//
// Every request is tagged for child age treatment (no personalised ads, no remarketing,
// no third-party ad vendors): before the script, and again before every request, so
// that nothing can leave it off. No setting turns it off.
//
// The program's script is minified with its property names shortened: every name the
// network or the page reads is written quoted.
Module['gameAds'] = (function () {
  'use strict';
  const kScript = 'https://pagead2.googlesyndication.com/pagead/js/adsbygoogle.js';
  // No word from the network this long after asking: the game goes on as if no ad had been due.
  const kNoAnswerMs = 8000;
  // An ad that began and never said it ended lets the game go on after this.
  const kLongestAdMs = 60000;

  let started = false;
  let unavailable = false;  // the network's script could not be loaded
  let open = null;          // the break asked for and not over yet

  function queue() {
    return (window['adsbygoogle'] = window['adsbygoogle'] || []);
  }
  function tagForChildren() {
    window['google_tag_for_age_treatment'] = 1;
    queue()['requestNonPersonalizedAds'] = 1;
  }
  // The API's adBreak() and adConfig() are both a push onto the network's queue.
  function push(o) {
    tagForChildren();
    queue()['push'](o);
  }
  function exported(name) {
    const f = Module['_' + name];
    if (f) f();
  }
  function audioContext() {
    const get = Module['gameAudioContext'];
    return get ? get() : null;
  }

  function start(client, test, soundOn) {
    if (started) return;
    started = true;
    tagForChildren();
    push({ 'preloadAdBreaks': 'on', 'sound': soundOn ? 'on' : 'off' });
    const script = document.createElement('script');
    script.async = true;
    script.crossOrigin = 'anonymous';
    script.setAttribute('data-ad-client', client);
    script.setAttribute('data-tag-for-age-treatment', '1');
    if (test) script.setAttribute('data-adbreak-test', 'on');
    script.onerror = () => {
      unavailable = true;
      if (open && !open.paused) open.finish();
    };
    // The client is "ca-pub-" and sixteen digits (the settings check it): nothing to escape.
    script.src = kScript + '?client=' + client;
    document.head.appendChild(script);
  }

  function requestBreak(name) {
    if (open) return;
    const b = { paused: false, over: false, timer: 0, soundWasOn: false };
    b.finish = () => {
      if (b.over) return;
      b.over = true;
      clearTimeout(b.timer);
      if (open === b) open = null;
      const ctx = audioContext();
      if (b.soundWasOn && ctx && !document.hidden) ctx.resume().catch(() => {});
      exported('little_sorters_ad_break_ends');
    };
    open = b;
    // Ended after the frame that asked, never inside it.
    if (!started || unavailable) {
      setTimeout(b.finish, 0);
      return;
    }
    b.timer = setTimeout(b.finish, kNoAnswerMs);
    const beforeAd = () => {
      if (b.over || b.paused) return;  // too late: the game went on already
      b.paused = true;
      clearTimeout(b.timer);
      b.timer = setTimeout(b.finish, kLongestAdMs);
      exported('little_sorters_ad_starts');
      const ctx = audioContext();
      if (ctx && ctx.state === 'running') {
        b.soundWasOn = true;
        ctx.suspend().catch(() => {});
      }
    };
    try {
      push({ 'type': 'next', 'name': name, 'beforeAd': beforeAd, 'afterAd': b.finish, 'adBreakDone': b.finish });
    } catch (e) {
      setTimeout(b.finish, 0);
    }
  }

  function sound(on) {
    if (started) push({ 'preloadAdBreaks': 'on', 'sound': on ? 'on' : 'off' });
  }

  return { 'start': start, 'requestBreak': requestBreak, 'sound': sound };
})();
