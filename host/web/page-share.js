// A game kept: once a game is won or lost, "Partager" sends its line and the link that plays
// the run again (the phone's share sheet where there is one, the clipboard elsewhere); a page
// opened on such a link says it plays a run again and offers one's own game. The program
// calls these through Module.share; the run's record never leaves the page but by this button.
Module.share = (() => {
  const bar = document.getElementById('kept');
  const note = document.getElementById('kept-line');
  const said = document.getElementById('kept-said');
  const share = document.getElementById('share');
  const own = document.getElementById('own');
  const mark = '#partie=';
  let line = '';

  function Show(text, { sharing = false, owning = false } = {}) {
    note.textContent = text;
    share.hidden = !sharing;
    own.hidden = !owning;
    if (bar.hidden) {
      bar.hidden = false;
      Module.touch.Layout();  // the screen makes room for the bar
    }
  }
  function Say(text) { said.textContent = text; }
  // The page's own address, without what follows its '#'.
  const Here = () => location.href.split('#')[0];

  async function Send() {
    const url = Here() + mark + Module.page.recordLine();
    try {
      if (navigator.share) {
        await navigator.share({ title: 'NUMIRAX', text: line, url });
        Say('Partie partagée.');
      } else {
        await navigator.clipboard.writeText(line + ' ' + url);
        Say('Partie copiée dans le presse-papiers, avec son lien.');
      }
    } catch (error) {
      // Nothing sent: the player may still copy the link by hand.
      Say(error && error.name === 'AbortError' ? 'Partage annulé.' : 'Le lien n\u2019a pas pu être copié ; le voici : ' + url);
    }
    // The keys are the game's again.
    document.getElementById('screen').focus();
  }
  share.addEventListener('click', Send);
  own.addEventListener('click', () => location.assign(Here()));

  return {
    // The record of a link, as the address carries it, or '' for a game of one's own.
    link() {
      let hash = location.hash;
      try { hash = decodeURIComponent(hash); } catch (e) {}
      return hash.startsWith(mark) ? hash : '';
    },
    gameOver(text) {
      line = text;
      Show(text, { sharing: true });
      Say(text + '. Le bouton Partager envoie la partie.');
    },
    newRun() {
      line = '';
      Say('');
      if (bar.hidden) return;
      bar.hidden = true;
      Module.touch.Layout();
    },
    replaying() {
      Show('Partie rejouée depuis un lien : vos touches n\u2019y jouent pas, Échap l\u2019arrête.', { owning: true });
      Say(note.textContent);
    },
    replayOver() {
      Show('Fin de la partie rejouée.', { owning: true });
      Say(note.textContent);
    },
    refused(text) {
      Show('Ce lien ne rejoue pas de partie. ' + text, { owning: true });
      Say(note.textContent);
    },
    // A frame shown (0) or a key taken (1) at a virtual time in nanoseconds; for tests.
    told() {},
    // A focused button of this bar acts on its own click, not as a key of the game.
    owns: (target) => target === share || target === own,
  };
})();
