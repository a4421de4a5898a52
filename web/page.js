// The page: takes a ghost (folder or archive), reads the files the checker
// needs, hands them to the worker, and shows what it reports.
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const html = document.documentElement;

  // Texts -------------------------------------------------------------------

  let language = (navigator.languages && navigator.languages[0] || navigator.language || '')
    .toLowerCase().startsWith('ja') ? 'ja' : 'en';

  function t(key, values) {
    return fillMessage(MESSAGES[language][key], values);
  }

  // What is on screen is kept as message keys and values, so that a change
  // of language can write it again.
  const shown = { status: ['statusIdle'], error: null };

  function applyLanguage() {
    html.lang = language;
    $('language').value = language;
    document.title = t('title');
    for (const element of document.querySelectorAll('[data-message]')) {
      element.textContent = t(element.dataset.message);
    }
    $('version').textContent = t('version', { version: $('version').dataset.version });
    $('status-text').textContent = t(...shown.status);
    $('error-message').textContent = shown.error ? t(...shown.error) : '';
    if (lastResult) renderResults();
  }

  function showStatus(...message) {
    shown.status = message;
    $('status-text').textContent = t(...message);
  }

  function showError(key, values) {
    shown.error = key ? [key, values] : null;
    $('error-message').hidden = !key;
    $('error-message').textContent = key ? t(key, values) : '';
  }

  // State -------------------------------------------------------------------

  const BUSY = new Set(['reading', 'checking']);

  function setState(state, reason) {
    html.dataset.state = state;
    if (reason) html.dataset.error = reason;
    else delete html.dataset.error;
    $('cancel').hidden = !BUSY.has(state);
    $('progress').hidden = !BUSY.has(state);
    $('ghost-folder').disabled = BUSY.has(state);
    $('ghost-archive').disabled = BUSY.has(state);
  }

  function fail(reason, key, values) {
    setState('error', reason);
    showStatus('statusError');
    showError(key, values);
  }

  // Worker ------------------------------------------------------------------

  const workerUrl = URL.createObjectURL(new Blob([$('worker-source').textContent], { type: 'text/javascript' }));
  let worker = null;
  let currentCheck = null;
  let choiceRequest = null;
  const placeRequests = new Map();
  let nextPlaceId = 1;

  function startWorker() {
    worker = new Worker(workerUrl);
    worker.onmessage = (event) => onWorkerMessage(event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      if (currentCheck) fail('worker', 'errorWorker', { detail: event.message || '' });
    };
  }

  function onWorkerMessage(message) {
    if (message.type === 'failed') {
      if (currentCheck) fail('worker', 'errorWorker', { detail: message.message });
    } else if (message.type === 'choice' && choiceRequest) {
      const resolve = choiceRequest;
      choiceRequest = null;
      resolve(message);
    } else if (message.type === 'progress' && currentCheck) {
      setState('checking');
      showStatus('statusChecking');
    } else if (message.type === 'result' && currentCheck) {
      const check = currentCheck;
      currentCheck = null;
      finishCheck(check, message);
    } else if (message.type === 'place' && placeRequests.has(message.id)) {
      placeRequests.get(message.id)(message);
      placeRequests.delete(message.id);
    }
  }

  function cancel() {
    worker.terminate();
    placeRequests.clear();
    choiceRequest = null;
    currentCheck = null;
    startWorker();
    setState('idle');
    showError(null);
    showStatus('statusCancelled');
  }

  // Input -------------------------------------------------------------------
  // Every source is a list of paths relative to the folder given, a way to
  // read one of them, and the folder's name.

  function fromFileList(fileList) {
    const files = new Map();
    let folderName;
    for (const file of fileList) {
      const parts = file.webkitRelativePath.split('/');
      folderName = parts[0];
      files.set(parts.slice(1).join('/'), file);
    }
    return {
      folderName,
      paths: [...files.keys()],
      read: (path) => files.get(path).arrayBuffer().then((buffer) => new Uint8Array(buffer)),
    };
  }

  function readAllEntries(directory) {
    const reader = directory.createReader();
    const entries = [];
    return new Promise((resolve, reject) => {
      const more = () => reader.readEntries((batch) => {
        if (batch.length === 0) resolve(entries);
        else {
          entries.push(...batch);
          more();
        }
      }, reject);
      more();
    });
  }

  async function listDirectory(directory, prefix, files) {
    for (const entry of await readAllEntries(directory)) {
      const path = prefix + entry.name;
      if (entry.isDirectory) await listDirectory(entry, path + '/', files);
      else files.set(path, entry);
    }
    return files;
  }

  async function fromDirectoryEntry(directory) {
    const files = await listDirectory(directory, '', new Map());
    const fileOf = (entry) => new Promise((resolve, reject) => entry.file(resolve, reject));
    return {
      folderName: directory.name,
      paths: [...files.keys()],
      read: (path) => fileOf(files.get(path)).then((file) => file.arrayBuffer()).then((buffer) => new Uint8Array(buffer)),
    };
  }

  const ARCHIVE_MESSAGES = {
    'not-zip': 'archiveNotZip',
    empty: 'archiveEmpty',
    damaged: 'archiveDamaged',
    encrypted: 'archiveEncrypted',
    method: 'archiveMethod',
  };

  class InputError extends Error {
    constructor(reason, key, values) {
      super(reason);
      this.reason = reason;
      this.key = key;
      this.values = values;
    }
  }

  function archiveFailure(error) {
    if (!(error instanceof ArchiveError)) return error;
    const detail = t(ARCHIVE_MESSAGES[error.reason], { name: error.detail });
    return new InputError('bad-archive', 'errorBadArchive', { detail });
  }

  async function fromArchive(file) {
    showStatus('statusArchive');
    const bytes = new Uint8Array(await file.arrayBuffer());
    let entries;
    try {
      entries = listZipEntries(bytes);
    } catch (error) {
      throw archiveFailure(error);
    }
    const byPath = new Map(entries.map(({ path, entry }) => [path, entry]));
    return {
      folderName: file.name.replace(/\.(nar|zip)$/i, ''),
      paths: [...byPath.keys()],
      read: (path) => extractZipEntry(bytes, byPath.get(path)).catch((error) => {
        throw archiveFailure(error);
      }),
    };
  }

  function isArchiveName(name) {
    return /\.(nar|zip)$/i.test(name);
  }

  // Checking ----------------------------------------------------------------

  let lastResult = null;

  function clearResults() {
    lastResult = null;
    $('results').hidden = true;
    $('findings').replaceChildren();
    $('summary').replaceChildren();
    $('report-text').textContent = '';
    $('error-text').hidden = true;
    $('error-text').textContent = '';
    $('copy-status').textContent = '';
    showError(null);
  }

  // The ghost module's choice of files for a listing, made in the worker.
  function requestChoice(paths, folderName) {
    return new Promise((resolve) => {
      choiceRequest = resolve;
      worker.postMessage({ type: 'choose', paths, folderName });
    });
  }

  async function readInput(source, path) {
    try {
      return await source.read(path);
    } catch (error) {
      if (error instanceof InputError) throw error;
      throw new InputError('read-failed', 'errorReadFailed', { detail: path });
    }
  }

  // The files of a choice, read all at once, as the browser reads several
  // files faster than one after the other: [{ path, bytes }] in the choice's
  // order. A failure is the first in that order, whichever failed first.
  // The progress shows while `current()`.
  async function readChosen(source, choice, current) {
    const total = choice.files.length;
    let done = 0;
    showStatus('statusReading', { done, total });
    const reads = choice.files.map((path) => readInput(source, choice.base + path).then((bytes) => {
      done++;
      if (current()) {
        showStatus('statusReading', { done, total });
        $('progress').max = total;
        $('progress').value = done;
      }
      return { path, bytes };
    }));
    const read = await Promise.allSettled(reads);
    const failed = read.find((outcome) => outcome.status === 'rejected');
    if (failed) throw failed.reason;
    return read.map((outcome) => outcome.value);
  }

  // Runs one check from a source promise; a later check or Cancel makes an
  // earlier one stop at its next step.
  async function runCheck(makeSource) {
    if (currentCheck) return;
    const check = { files: 0 };
    currentCheck = check;
    clearResults();
    setState('reading');
    showStatus('statusListing');
    try {
      const source = await makeSource();
      if (currentCheck !== check) return;
      const { choice, problem, crash } = await requestChoice(source.paths, source.folderName);
      if (currentCheck !== check) return;
      if (crash) throw new InputError('crashed', 'errorCrashed', { detail: crash });
      if (problem === 'no-dictionary') throw new InputError('no-dictionary', 'errorNoDictionary');
      if (problem) throw new InputError(problem, 'errorNotAGhost');
      const files = await readChosen(source, choice, () => currentCheck === check);
      if (currentCheck !== check) return;
      const suppressions = choice.suppressions ? await readInput(source, choice.suppressions) : null;
      if (currentCheck !== check) return;
      check.files = choice.dictionaries.length;
      $('progress').removeAttribute('value');
      // Entries of one archive may share a buffer; each goes once.
      const buffers = new Set(files.map((file) => file.bytes.buffer));
      if (suppressions) buffers.add(suppressions.buffer);
      worker.postMessage({ type: 'check', ghostName: choice.ghostName || null, args: choice.arguments, files, suppressions },
        [...buffers]);
    } catch (error) {
      if (currentCheck !== check) return;
      currentCheck = null;
      if (error instanceof InputError) fail(error.reason, error.key, error.values);
      else fail('read-failed', 'errorReadFailed', { detail: String(error && error.message || error) });
    }
  }

  function finishCheck(check, message) {
    if (message.crash) {
      fail('crashed', 'errorCrashed', { detail: message.crash });
      return;
    }
    const utf8 = new TextDecoder('utf-8');
    if (message.status !== 0) {
      fail('run-error', 'errorRun', { status: message.status });
      $('error-text').textContent = utf8.decode(message.stderr);
      $('error-text').hidden = false;
      return;
    }
    const text = utf8.decode(message.report);
    // What a directive covers is not shown; what the suppressions file
    // suppresses only on demand. Unused directives come last, as printed.
    const { findings: all, unusedDirectives } = message.decisions;
    const findings = all.filter((entry) => !entry.covered).concat(unusedDirectives).map((entry) => ({
      kind: entry.code,
      file: entry.file,
      text: entry.line,
      messages: entry.messages,
      place: { file: entry.file, range: entry.range },
      suppressed: Boolean(entry.suppressed),
    }));
    lastResult = { bytes: message.report, text, findings, files: check.files };
    $('report-text').textContent = text;
    renderResults();
    setState('done');
    showStatus('statusDone', { count: check.files });
  }

  // Results -----------------------------------------------------------------

  function element(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  // The kinds of findings (their codes), in the order the summary counts them.
  const KINDS = ['not-found', 'syntax-error', 'paren-not-closed', 'unused-variable', 'undefined-variable',
    'undefined-talk', 'undefined-choice', 'unused-directive'];

  function kindKey(kind) {
    return 'kind_' + kind.replace(/-/g, '_');
  }

  // Whether the findings the ghost's suppressions file suppresses are shown.
  let showSuppressed = false;

  function suppressedSwitch(count) {
    const label = element('label', 'suppressed-switch');
    const box = element('input');
    box.type = 'checkbox';
    box.id = 'show-suppressed';
    box.checked = showSuppressed;
    box.addEventListener('change', () => {
      showSuppressed = box.checked;
      renderResults();
      $('show-suppressed').focus();
    });
    label.append(box, t('showSuppressed'));
    const line = element('p', 'suppressed-count', t('suppressedTotal', { count }));
    line.append(' ', label);
    return line;
  }

  function renderSummary(findings, suppressed) {
    const summary = $('summary');
    summary.replaceChildren();
    if (findings.length === 0) {
      summary.append(element('p', 'no-findings', t('noFindings')));
      if (suppressed > 0) summary.append(suppressedSwitch(suppressed));
      return;
    }
    summary.append(element('p', null, t('findingsTotal', { count: findings.length })));
    if (suppressed > 0) summary.append(suppressedSwitch(suppressed));
    const list = element('ul', 'summary-list');
    for (const kind of KINDS) {
      const count = findings.filter((finding) => finding.kind === kind).length;
      list.append(element('li', count === 0 ? 'zero' : null, t('countOf', { kind: t(kindKey(kind)), count })));
    }
    summary.append(list);
  }

  // What the checker says of a finding, in the page's language.
  function describe(finding) {
    return finding.messages[language].say;
  }

  // What the checker says the author may have meant, and how to print an
  // undefined variable's name that reads as text.
  function adviceOf(finding) {
    const { didYouMean, printAsText } = finding.messages[language];
    return [didYouMean, printAsText].filter(Boolean).map((text) => element('span', 'advice', text));
  }

  function renderFinding(finding) {
    const item = element('li', finding.suppressed ? 'suppressed' : null);
    const button = element('button', 'finding');
    button.type = 'button';
    button.append(element('span', 'kind', t(kindKey(finding.kind))), describe(finding));
    if (finding.suppressed) button.append(element('span', 'suppressed-note', t('suppressedNote')));
    for (const advice of adviceOf(finding)) button.append(advice);
    const reportLine = element('span', 'report-line', finding.text);
    reportLine.setAttribute('aria-label', t('reportLineLabel'));
    button.append(reportLine);
    if (finding.place && finding.place.range) {
      button.setAttribute('aria-expanded', 'false');
      button.addEventListener('click', () => togglePlace(button, item, finding));
    }
    item.append(button);
    return item;
  }

  function renderResults() {
    const findings = lastResult.findings.filter((finding) => !finding.suppressed);
    const suppressed = lastResult.findings.length - findings.length;
    renderSummary(findings, suppressed);
    const groups = new Map();
    for (const finding of showSuppressed ? lastResult.findings : findings) {
      if (!groups.has(finding.file)) groups.set(finding.file, []);
      groups.get(finding.file).push(finding);
    }
    const container = $('findings');
    container.replaceChildren();
    for (const [file, group] of groups) {
      const section = element('section', 'file-group');
      section.append(element('h3', null, file === '' ? t('fileGeneral') : t('fileHeading', { file })));
      const list = element('ul', 'finding-list');
      for (const finding of group) list.append(renderFinding(finding));
      section.append(list);
      container.append(section);
    }
    $('results').hidden = false;
  }

  // The place of a finding ---------------------------------------------------

  function requestPlace({ file, range }) {
    return new Promise((resolve) => {
      const id = nextPlaceId++;
      placeRequests.set(id, resolve);
      worker.postMessage({ type: 'place', id, file, range });
    });
  }

  function renderLine(line) {
    const item = element('li', line.mark ? 'target' : null);
    item.append(element('span', 'number', t('lineNumber', { number: line.number })));
    const text = element('span', 'text');
    if (line.mark) {
      const [start, end] = line.mark;
      text.append(line.text.slice(0, start));
      text.append(element('mark', null, start < end ? line.text.slice(start, end) : t('placeEndOfLine')));
      text.append(line.text.slice(end));
    } else {
      text.textContent = line.text;
    }
    item.append(text);
    return item;
  }

  function renderPlace(panel, finding, answer) {
    panel.replaceChildren();
    const { lines, encoding } = answer;
    if (!lines) {
      panel.append(element('p', 'place-note', t('placeUnavailable')));
      return;
    }
    panel.append(element('p', 'place-note', t('placeEncoding_' + encoding)));
    if (finding.kind === 'paren-not-closed') panel.append(element('p', 'place-note', t('placeEndOfFile')));
    const list = element('ol', 'place-lines');
    for (const line of lines) list.append(renderLine(line));
    panel.append(list);
  }

  async function togglePlace(button, item, finding) {
    const open = button.getAttribute('aria-expanded') === 'true';
    const existing = item.querySelector('.place');
    if (open) {
      button.setAttribute('aria-expanded', 'false');
      if (existing) existing.remove();
      return;
    }
    button.setAttribute('aria-expanded', 'true');
    const panel = element('div', 'place');
    panel.append(element('p', 'place-note', t('placeLoading')));
    item.append(panel);
    const answer = await requestPlace(finding.place);
    if (panel.isConnected) renderPlace(panel, finding, answer);
  }

  // Copy and save -------------------------------------------------------------

  async function copyReport() {
    const status = $('copy-status');
    try {
      await navigator.clipboard.writeText(lastResult.text);
      status.textContent = t('copied');
    } catch (error) {
      const area = element('textarea');
      area.value = lastResult.text;
      document.body.append(area);
      area.select();
      const copied = document.execCommand('copy');
      area.remove();
      status.textContent = t(copied ? 'copied' : 'copyFailed');
    }
  }

  function saveReport() {
    const url = URL.createObjectURL(new Blob([lastResult.bytes], { type: 'text/plain;charset=utf-8' }));
    const link = element('a');
    link.href = url;
    link.download = 'dicheck-report.txt';
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  // Wiring ------------------------------------------------------------------

  function onDrop(event) {
    event.preventDefault();
    $('drop-zone').classList.remove('dragging');
    if (currentCheck) return;
    const items = [...event.dataTransfer.items].filter((item) => item.kind === 'file');
    const entry = items.length > 0 && items[0].webkitGetAsEntry ? items[0].webkitGetAsEntry() : null;
    if (entry && entry.isDirectory) {
      runCheck(() => fromDirectoryEntry(entry));
    } else if (entry && isArchiveName(entry.name)) {
      const file = items[0].getAsFile();
      runCheck(() => fromArchive(file));
    } else {
      runCheck(() => {
        throw new InputError('unsupported-drop', 'errorUnsupportedDrop');
      });
    }
  }

  // An empty folder gives no file at all, and is checked as any other:
  // it has no dictionary.
  function takeChosen(input, makeSource) {
    const files = [...input.files];
    runCheck(() => makeSource(files));
    input.value = '';
  }

  $('ghost-folder').addEventListener('change', (event) => takeChosen(event.target, fromFileList));
  $('ghost-archive').addEventListener('change', (event) => {
    if (event.target.files.length > 0) takeChosen(event.target, (files) => fromArchive(files[0]));
  });
  $('cancel').addEventListener('click', cancel);
  $('copy-report').addEventListener('click', copyReport);
  $('save-report').addEventListener('click', saveReport);
  $('language').addEventListener('change', (event) => {
    language = event.target.value;
    applyLanguage();
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    $('drop-zone').classList.add('dragging');
  });
  document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) $('drop-zone').classList.remove('dragging');
  });
  document.addEventListener('drop', onDrop);

  startWorker();
  setState('idle');
  applyLanguage();
})();
