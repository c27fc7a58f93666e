// The feed page: lists one feed or the results of a search from the video
// service's feed endpoint and drives the program through the two script
// objects "tasksManager" and "taskItem" that the feed dialog publishes.
(function () {
    "use strict";

    // The video service's feed endpoint.
    var FEED_API = "http://www.youtube.com/feeds/api";
    var PAGE_SIZE = 10;
    // Status icons of the skin by the codes taskItem.getStatusNum answers.
    var STATE_ICONS = {
        0: "task_stop.png", 1: "task_download.png", 2: "task_convert.png", 3: "task_wait.png",
        4: "task_pause.png", 5: "task_done.png", 6: "task_error.png"
    };

    var bridge = window.tasksManager || null;
    var item = window.taskItem || null;
    var query = parseQuery(window.location.search);
    if (/^[A-Za-z]{2,3}([_-][A-Za-z0-9]+)*$/.test(query.region || ""))
        document.documentElement.lang = query.region.replace("_", "-");
    var entries = [];
    var selectedHref = "";

    function parseQuery(search) {
        var result = {};
        search.replace(/^\?/, "").split("&").forEach(function (pair) {
            if (!pair)
                return;
            var at = pair.indexOf("=");
            var key = at < 0 ? pair : pair.substring(0, at);
            var value = at < 0 ? "" : pair.substring(at + 1);
            try {
                result[decodeURIComponent(key)] = decodeURIComponent(value.replace(/\+/g, " "));
            } catch (e) {
                result[key] = value;
            }
        });
        return result;
    }

    function tr(index) {
        return bridge ? bridge.trString("feedContentTitle", index) : "";
    }

    function skinImage(name) {
        var theme = /^[A-Za-z0-9_.-]+$/.test(query.theme || "") ? query.theme : "native";
        return "../skins/" + theme + "/" + name;
    }

    function startIndex() {
        var index = bridge ? bridge.getFeedStartIndex() : parseInt(query["start-index"] || "1", 10);
        return index > 0 ? index : 1;
    }

    function isSearch() {
        return !query.type;
    }

    function feedAddress(start) {
        var address = FEED_API + "?";
        if (isSearch())
            address += "flag=2&search=" + encodeURIComponent(query.search || "");
        else
            address += "type=" + encodeURIComponent(query.type);
        address += "&start-index=" + start + "&max-results=" + PAGE_SIZE;
        // The feed of the user's region and language.
        if (query.region)
            address += "&region=" + encodeURIComponent(query.region);
        return address;
    }

    function formatDuration(seconds) {
        seconds = Math.max(0, Math.floor(seconds || 0));
        var s = seconds % 60;
        return Math.floor(seconds / 60) + ":" + (s < 10 ? "0" : "") + s;
    }

    function element(tag, className, text) {
        var node = document.createElement(tag);
        if (className)
            node.className = className;
        if (text !== undefined)
            node.textContent = text;
        return node;
    }

    function showStatus(text, isError) {
        var status = document.getElementById("status");
        status.textContent = text;
        status.className = "status" + (isError ? " error" : "");
        status.style.display = text ? "block" : "none";
    }

    function reportList() {
        if (!bridge)
            return;
        bridge.setFeedHrefList(entries.map(function (e) { return e.pageUrl; }),
                               entries.map(function (e) { return String(e.duration); }),
                               entries.map(function (e) { return e.thumbnailUrl; }),
                               entries.map(function (e) { return e.title; }));
    }

    // The state of every listed video: its status icon, and the Download
    // button only while no task has its address.
    function updateStates() {
        var rows = document.querySelectorAll("#list .item");
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i];
            var id = bridge ? bridge.find(row.getAttribute("data-href")) : "";
            var code = id && item ? item.getStatusNum(id) : -1;
            row.setAttribute("data-task", id || "");
            row.setAttribute("data-state", String(code));
            var icon = row.querySelector("img.state");
            if (STATE_ICONS.hasOwnProperty(code)) {
                icon.src = skinImage(STATE_ICONS[code]);
                icon.style.display = "inline";
            } else {
                icon.removeAttribute("src");
                icon.style.display = "none";
            }
            row.querySelector("button.download").style.display = id ? "none" : "inline";
        }
    }

    function select(row) {
        var rows = document.querySelectorAll("#list .item.selected");
        for (var i = 0; i < rows.length; ++i)
            rows[i].className = "item";
        row.className = "item selected";
        selectedHref = row.getAttribute("data-href");
        if (bridge)
            bridge.selectFeed(selectedHref);
    }

    function makeRow(entry) {
        var row = element("li", "item");
        row.setAttribute("data-href", entry.pageUrl);
        var thumb = element("div", "thumb");
        var picture = element("img", "picture");
        picture.alt = "";
        picture.src = entry.thumbnailUrl || skinImage("thumbnon.png");
        picture.onerror = function () { picture.onerror = null; picture.src = skinImage("thumbnon.png"); };
        thumb.appendChild(picture);
        thumb.appendChild(element("span", "duration", formatDuration(entry.duration)));
        row.appendChild(thumb);

        var info = element("div", "info");
        info.appendChild(element("div", "title", entry.title));
        info.appendChild(element("div", "meta", (entry.author || "") + " \u00b7 " + tr(0) + ": " + (entry.views || 0)));
        var actions = element("div", "actions");
        var state = element("img", "state");
        state.alt = "";
        state.style.display = "none";
        actions.appendChild(state);
        var download = element("button", "download", tr(3));
        download.onclick = function (event) {
            event.stopPropagation();
            if (bridge)
                bridge.createTasks([entry.pageUrl]);
        };
        actions.appendChild(download);
        info.appendChild(actions);
        row.appendChild(info);

        row.onmousedown = function () { select(row); };
        row.ondblclick = function () { if (bridge) bridge.openUrl(entry.pageUrl); };
        return row;
    }

    function render(answer, start) {
        var list = document.getElementById("list");
        list.textContent = "";
        entries = (answer.entries || []).filter(function (e) {
            return typeof e.pageUrl === "string" && /^https?:\/\//i.test(e.pageUrl);
        });
        if (!entries.length) {
            showStatus(isSearch() ? tr(4) + " \u201c" + (query.search || "") + "\u201d" : tr(5), false);
        } else {
            showStatus("", false);
            entries.forEach(function (entry) { list.appendChild(makeRow(entry)); });
        }
        var total = answer.totalResults || 0;
        document.getElementById("range").textContent =
            entries.length ? start + "\u2013" + (start + entries.length - 1) + " / " + total : "";
        document.getElementById("prev").className = "page-link" + (start > 1 ? "" : " disabled");
        document.getElementById("next").className =
            "page-link" + (start + entries.length <= total && entries.length ? "" : " disabled");
        reportList();
        updateStates();
        document.body.setAttribute("data-ready", "1");
    }

    function fail() {
        document.getElementById("list").textContent = "";
        entries = [];
        showStatus(tr(2), true);
        reportList();
        document.body.setAttribute("data-ready", "1");
    }

    function load() {
        var start = startIndex();
        document.body.removeAttribute("data-ready");
        showStatus(tr(1), false);
        var request = new XMLHttpRequest();
        request.open("GET", feedAddress(start));
        request.onload = function () {
            if (request.status !== 200)
                return fail();
            var answer;
            try {
                answer = JSON.parse(request.responseText);
            } catch (e) {
                return fail();
            }
            render(answer, start);
        };
        request.onerror = fail;
        request.send();
    }

    function page(delta) {
        var start = Math.max(1, startIndex() + delta);
        if (bridge)
            bridge.setFeedStartIndex(start);
        load();
    }

    document.getElementById("prev").onclick = function (e) { e.preventDefault(); page(-PAGE_SIZE); };
    document.getElementById("next").onclick = function (e) { e.preventDefault(); page(PAGE_SIZE); };

    var connected = false;
    function attach() {
        if (!bridge || connected)
            return;
        bridge.dataChanged.connect(updateStates);
        bridge.appendItem.connect(updateStates);
        bridge.removeItem.connect(updateStates);
        connected = true;
    }
    // The bridge outlives this page: let go of its signals before the page
    // goes, so that none of them calls into a document that is gone.
    function detach() {
        if (!bridge || !connected)
            return;
        bridge.dataChanged.disconnect(updateStates);
        bridge.appendItem.disconnect(updateStates);
        bridge.removeItem.disconnect(updateStates);
        connected = false;
    }
    attach();
    window.addEventListener("unload", detach);
    window.feedPage = { reload: load, detach: detach, entries: function () { return entries; } };
    load();
})();
