// A screen's three pieces of action state: whether an action runs (its buttons are off
// meanwhile), the error line and the status line. A new error clears the status and a new
// status the error, so the two never contradict each other.
import { useCallback, useRef, useState } from "react";

export interface ActionLines {
  readonly busy: boolean;
  readonly error: string;
  readonly status: string;
  setError(text: string): void;
  setStatus(text: string): void;
  /** Runs an action with `busy` on until it settles; its result or failure passes through. */
  during<T>(action: () => Promise<T>): Promise<T>;
}

export function useActionLines(): ActionLines {
  const [busy, setBusy] = useState(false);
  const [error, setErrorText] = useState("");
  const [status, setStatusText] = useState("");
  const running = useRef(0);
  const setError = useCallback((text: string) => {
    setErrorText(text);
    if (text !== "") setStatusText("");
  }, []);
  const setStatus = useCallback((text: string) => {
    setStatusText(text);
    if (text !== "") setErrorText("");
  }, []);
  const during = useCallback(async <T>(action: () => Promise<T>): Promise<T> => {
    running.current += 1;
    setBusy(true);
    try {
      return await action();
    } finally {
      running.current -= 1;
      if (running.current === 0) setBusy(false);
    }
  }, []);
  return { busy, error, status, setError, setStatus, during };
}
