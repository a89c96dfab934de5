// Long work split into slices of a few milliseconds, each in a task of its own, so
// that input and painting get their turn between them.

export interface SlicedWork<T> {
  /** Works while `more()` says so; the result once done, else null. */
  step: (more: () => boolean) => T | null;
}

/** Runs `work` slice by slice; `done` or `fail` is told the end. The returned function stops it. */
export function runInSlices<T>(
  work: SlicedWork<T>,
  done: (result: T) => void,
  fail: (error: unknown) => void,
  sliceMs = 25,
): () => void {
  let handle: ReturnType<typeof setTimeout> | undefined;
  const slice = () => {
    const start = performance.now();
    let result: T | null;
    try {
      result = work.step(() => performance.now() - start < sliceMs);
    } catch (error) {
      handle = undefined;
      fail(error);
      return;
    }
    if (result === null) handle = setTimeout(slice, 0);
    else {
      handle = undefined;
      done(result);
    }
  };
  handle = setTimeout(slice, 0);
  return () => {
    if (handle !== undefined) clearTimeout(handle);
    handle = undefined;
  };
}
