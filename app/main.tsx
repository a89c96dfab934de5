import "../host/chrome/titlebar.css";
import { createRoot } from "react-dom/client";

const mount = document.getElementById("app");
if (mount) createRoot(mount).render(<h1>Orlo Money</h1>);
