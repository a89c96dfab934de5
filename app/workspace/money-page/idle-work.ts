// Runs pieces of work one per idle moment of the window, so none of them delays input
// or a frame; WebKitGTK may lack requestIdleCallback, and then a short timer stands in.
type Cancel = () => void;

function whenIdle(run: () => void): Cancel {
  if (typeof window.requestIdleCallback === "function") {
    const handle = window.requestIdleCallback(run, { timeout: 3_000 });
    return () => window.cancelIdleCallback(handle);
  }
  const handle = window.setTimeout(run, 150);
  return () => window.clearTimeout(handle);
}

/** Runs `steps` in order, one per idle moment; the returned function stops the rest. */
export function runWhenIdle(steps: readonly (() => void)[]): Cancel {
  let next = 0;
  let cancel: Cancel = () => undefined;
  const step = () => {
    steps[next++]?.();
    if (next < steps.length) cancel = whenIdle(step);
  };
  if (steps.length > 0) cancel = whenIdle(step);
  return () => cancel();
}
