// The window's hash route as React state.
import { useSyncExternalStore } from "react";

const subscribe = (listener: () => void) => {
  window.addEventListener("hashchange", listener);
  return () => window.removeEventListener("hashchange", listener);
};
const read = () => window.location.hash;

export function useHashRoute(): string {
  return useSyncExternalStore(subscribe, read, () => "");
}
